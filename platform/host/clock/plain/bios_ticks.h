// The PC's timer as the BIOS counts it: 1,193,182 / 65,536 ticks a second
// (the 8253's input clock over a divisor of 65,536), from midnight. The time
// after midnight runs on the steady clock: the wall clock gives the time of
// day once, at the start, and a step of it later (an NTP step, date -s)
// moves nothing, as the PC's timer knew nothing of the clock being set.
#pragma once

#include <cstdint>

// The tick count at this time after midnight. A real day runs about 2.7
// ticks past the BIOS's day of 1800B0h ticks; the count stands at the day's
// last tick for that last fraction of a second rather than wrap early.
uint32_t BiosTicksSinceMidnight(uint64_t seconds, uint32_t nanoseconds);

// Nanoseconds from this time after midnight to the next change of the count.
uint64_t NanosecondsToNextTick(uint64_t seconds, uint32_t nanoseconds);

// Nanoseconds from sinceMidnight (in a local day of dayLength) until the
// count reaches tick, past midnight if it lies there; 0 when the count
// stands at tick or no more than half a day past it.
uint64_t NanosecondsToTick(uint64_t sinceMidnight, uint64_t dayLength, uint32_t tick);

// The three above for a time after midnight in nanoseconds, as the
// machines' clocks keep it, the waits in whole milliseconds rounded up.
uint32_t BiosTicksAt(uint64_t sinceMidnight);
int MillisecondsToNextTickAt(uint64_t sinceMidnight);
int MillisecondsToTickAt(uint64_t sinceMidnight, uint64_t dayLength, uint32_t tick);

// One local day on the steady clock.
struct TickDay {
  int64_t midnight = 0;  // the steady clock's reading at the day's local midnight, in ns
  int64_t length = 0;    // in ns: 24 hours, or 23 or 25 on a day the clocks change
};

// The day of which sinceMidnight ns have passed at the steady reading now.
TickDay TickDayAt(int64_t now, uint64_t sinceMidnight, int64_t length);
// The day has ended by the steady reading now: the next one, of length,
// follows with TickNextDay, until it holds now.
bool TickDayOver(const TickDay& day, int64_t now);
void TickNextDay(TickDay& day, int64_t length);
// Nanoseconds after the day's midnight at the steady reading now.
uint64_t TickDaySince(const TickDay& day, int64_t now);

// The count one reading gave and the stretch of the steady clock over which
// it stands: from that reading to the next tick or the day's end, whichever
// comes first. The door reads the count before every byte it sends, some
// hundreds of times a tick; inside the stretch the count is the one read.
struct TickReading {
  bool taken = false;
  int64_t from = 0;   // steady clock, ns
  int64_t until = 0;  // the first steady reading the count may differ at
  uint32_t ticks = 0;
};

TickReading TickReadingAt(int64_t now, uint64_t sinceMidnight, uint64_t dayLength);
inline bool TickReadingHolds(const TickReading& reading, int64_t now) {
  return reading.taken && now >= reading.from && now < reading.until;
}

// A host's count from its anchor on: the day the steady clock is in, how
// many days after the start's that is, and the last reading. Both hosts keep
// one; only the length of each later day (from the zone's rules) is theirs.
struct TickClock {
  TickDay day;
  int daysLater = 0;
  TickReading last;
};
using LaterDayLength = int64_t (*)(int daysLater);

struct TickNow {
  uint64_t since;      // ns after local midnight
  uint64_t dayLength;  // ns
};

// The time after midnight at the steady reading now, the day moved on first
// where now lies past its end.
TickNow TickClockAt(TickClock& clock, int64_t now, LaterDayLength length);
// The count at the steady reading now, the last reading's where it stands.
uint32_t TickClockTicks(TickClock& clock, int64_t now, LaterDayLength length);
