// The host's clocks: the BIOS tick count from the real time of day, and a
// steady millisecond count for the keyboard's pauses.
#pragma once

#include <cstdint>

// The BIOS tick count now: real time elapsed since the last local midnight
// at the PC's rate. Only clock_gettime is called, except once a day.
uint32_t HostTicks();

// Milliseconds until the tick count next changes, at least 1.
int HostMillisecondsToNextTick();

// A steady count of milliseconds, for intervals only.
uint64_t HostSteadyMilliseconds();
