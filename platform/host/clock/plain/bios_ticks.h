// The PC's timer as the BIOS counts it: 1,193,182 / 65,536 ticks a second
// (the 8253's input clock over a divisor of 65,536), from midnight.
#pragma once

#include <cstdint>

// The tick count at this time after midnight. A real day runs about 2.7
// ticks past the BIOS's day of 1800B0h ticks; the count stands at the day's
// last tick for that last fraction of a second rather than wrap early.
uint32_t BiosTicksSinceMidnight(uint64_t seconds, uint32_t nanoseconds);

// Nanoseconds from this time after midnight to the next change of the count.
uint64_t NanosecondsToNextTick(uint64_t seconds, uint32_t nanoseconds);
