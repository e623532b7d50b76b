// What each machine (host or scripted) provides to the layers that all
// machines share (platform/dos/, platform/pc/). Internal to platform/.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// Runs before every platform operation: the machine brings its clock and its
// devices up to date, and the PC delivers a pending interrupt.
void MachinePoll();

// The BIOS tick count as the timer interrupt would have left it by now.
uint32_t MachineTicks();

// The BIOS wait service: let this many microseconds pass.
void MachineWaitMicroseconds(uint64_t microseconds);

// The BIOS keyboard service 00h found the buffer empty and waits: let a
// little time pass (a key may come in the next MachinePoll).
void MachineKeyboardWait();

// The BIOS keyboard service 01h found the buffer empty. A program that asks
// again and again with nothing else in between is waiting for a key: the
// machine may let time pass until one could have come (the next tick, or a
// key arriving).
void MachineKeyboardIdle();

// A poll loop's IdleUntilTick, after the board's step: the machine may let
// time pass until the tick count reaches tick or something the loop watches
// changes.
void MachineIdleUntil(uint32_t tick);

// Every write to an I/O port, before the device takes it (the scripted
// machine records them).
void MachinePortWritten(uint16_t port, uint8_t value);

// Raw bytes to the local console; false when the write failed.
bool MachineConsoleOut(std::string_view bytes);
bool MachineConsoleFlush();

// Last-resort report when the console itself cannot be written.
void MachineReportError(std::string_view line);

[[noreturn]] void MachineExit(int exitCode);

// The random sequence from its start, as a new run draws it (the scripted
// machine's power-on).
void ResetRandom();

void MachineGetTime(DosTime& time);
void MachineGetDate(DosDate& date);
std::string_view MachineProgramPath();
