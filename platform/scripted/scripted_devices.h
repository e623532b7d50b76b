// Internal to the scripted machine: the power-on of its caller, keyboard and
// recordings, run by scripted::Reset after the board's; its directory.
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

// Whether an event was played since the last call.
bool EventsPlayedSinceIdle();
// Ticks from now to the script's next event; false when none is to come.
bool TicksToNextEvent(uint32_t now, uint32_t& ticks);

}  // namespace scripted
