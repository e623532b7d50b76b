// The Windows machine's clocks: the BIOS tick count on the performance
// counter from the time of day at the start, and a steady millisecond count
// for intervals.
#pragma once

#include <cstdint>

// The BIOS tick count now, at the PC's rate: the local time of day at the
// first call and the performance counter's time since.
uint32_t WinTicks();

// Milliseconds until the tick count next changes, at least 1.
uint32_t WinMillisecondsToNextTick();

// Milliseconds until the tick count reaches tick; 0 when it stands there or
// no more than half a day past it.
uint32_t WinMillisecondsToTick(uint32_t tick);

// A steady count of milliseconds, for intervals only.
uint64_t WinSteadyMilliseconds();
