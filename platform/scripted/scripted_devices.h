// Internal to the scripted machine: its devices (the caller, the keyboard,
// the recordings) and its directory, as scripted_machine.cpp, which owns the
// step and the clock, drives them. The devices are told the tick; they never
// call the machine back.
#pragma once

#include <cstdint>
#include <string>

namespace scripted {

void ResetScriptedDevices();

// A fresh directory under TMPDIR (else /tmp), and its removal.
std::string MakeDirectory();
void RemoveDirectory(const std::string& directory);
// Empties the directory for a restart but for the files the last script
// wrote, which stay until the next script writes them again or SettleFiles
// removes them; SettleFiles runs before the program's first operation.
void EmptyDirectory(const std::string& directory);
void SettleFiles();
// Lets go of the files kept, as for a new directory.
void ForgetFiles();

// Plays the script's events up to tick now.
void PlayEventsDue(uint32_t now);
void RecordPortWrite(uint16_t port, uint8_t value, uint32_t tick);
// The BIOS waits for a key: whether one is still to come (one wait pass
// counted).
bool KeyMayStillCome();

// Whether an event was played since the last call.
bool EventsPlayedSinceIdle();
// Ticks from now to the script's next event; false when none is to come.
bool TicksToNextEvent(uint32_t now, uint32_t& ticks);

}  // namespace scripted
