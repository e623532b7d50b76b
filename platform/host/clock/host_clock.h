// The host's clocks: the BIOS tick count on the steady clock from the time
// of day at the start, and a steady millisecond count for the keyboard's
// pauses.
#pragma once

#include <cstdint>

// The BIOS tick count now, at the PC's rate: the time of day at the first
// call (the wall clock's only reading) and the steady clock's time since,
// from the next local midnight the time after it. Only clock_gettime is
// called, except once a day.
uint32_t HostTicks();

// Milliseconds until the tick count next changes, at least 1.
int HostMillisecondsToNextTick();

// Milliseconds until the tick count reaches tick; 0 when it stands there or
// no more than half a day past it.
int HostMillisecondsToTick(uint32_t tick);

// A steady count of milliseconds, for intervals only.
uint64_t HostSteadyMilliseconds();
