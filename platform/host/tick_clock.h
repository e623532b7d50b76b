// The BIOS tick count on the host's clock: about 18.2 ticks a second (the
// PC's timer interrupts every 65,536 counts of 1,193,182 Hz), from local
// midnight.
#pragma once

#include <cstdint>

namespace host {

// The tick count this many microseconds after midnight.
uint32_t TicksAtMicroseconds(uint64_t sinceMidnightUs);
// Microseconds from then until the tick count next changes (at least 1).
uint64_t MicrosecondsToNextTick(uint64_t sinceMidnightUs);

// Microseconds since local midnight now.
uint64_t MicrosecondsSinceMidnight();

}  // namespace host
