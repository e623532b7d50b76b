// The BIOS tick count from the time after midnight, at 1,193,182 / 65,536
// ticks a second.
#include <gtest/gtest.h>

#include "platform/host/clock/plain/bios_ticks.h"
#include "platform/machine.h"

namespace {

TEST(HostBiosTicks, CountFromMidnight) {
  struct Case {
    uint64_t seconds;
    uint32_t nanoseconds;
    uint32_t ticks;
  } cases[] = {
      {0, 0, 0},
      {0, 54925401, 0},  // tick 1 begins 54,925,401.6 ns after midnight
      {0, 54925402, 1},
      {1, 0, 18},
      {3600, 0, 65543},
      {15461, 0, 281490},  // past 4:17, where nanoseconds times the rate outgrow 64 bits
      {18000, 0, 327717},
      {43200, 0, 786521},
      {86399, 0, 1573024},
      {86399, 850000000, 1573039},
      {86399, 999999999, 1573039},  // the last fraction of the day stands at its last tick
      {90000, 0, 1573039},          // a day that daylight saving made 25 hours long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosTicksSinceMidnight(c.seconds, c.nanoseconds), c.ticks)
        << c.seconds << " s " << c.nanoseconds << " ns";
  }
  EXPECT_EQ(ticksPerDay, 1573039u + 1);
}

// Waiting as long as NanosecondsToNextTick says lands on the next tick, and
// a nanosecond less does not.
TEST(HostBiosTicks, NextTickIsWhereTheCountChanges) {
  EXPECT_EQ(NanosecondsToNextTick(0, 0), 54925402u);
  EXPECT_EQ(NanosecondsToNextTick(0, 54925401), 1u);
  for (uint64_t seconds : {0ull, 1ull, 3599ull, 15461ull, 40000ull, 86000ull}) {
    for (uint32_t nanoseconds : {0u, 1u, 27000000u, 54925401u, 999999999u}) {
      uint64_t wait = NanosecondsToNextTick(seconds, nanoseconds);
      ASSERT_GE(wait, 1u);
      ASSERT_LE(wait, 54925402u);
      uint64_t at = seconds * 1000000000 + nanoseconds + wait;
      uint32_t before = BiosTicksSinceMidnight(seconds, nanoseconds);
      EXPECT_EQ(BiosTicksSinceMidnight(at / 1000000000, at % 1000000000), before + 1)
          << seconds << " s " << nanoseconds << " ns";
      --at;
      EXPECT_EQ(BiosTicksSinceMidnight(at / 1000000000, at % 1000000000), before)
          << seconds << " s " << nanoseconds << " ns";
    }
  }
}

}  // namespace

namespace {

constexpr uint64_t second = 1000000000;
constexpr uint64_t day = 86400 * second;

// How long a sleep to reach a tick lasts, and that it lands on the tick.
TEST(HostBiosTicks, TimeToATickAheadBehindAndPastMidnight) {
  struct Case {
    const char* what;
    uint64_t since;   // ns after midnight
    uint64_t length;  // of the day
    uint32_t tick;
    uint64_t wait;  // ns
  } cases[] = {
      {"the count stands there", 0, day, 0, 0},
      {"a tick behind", 3600 * second, day, 65542, 0},
      {"more than half a day ahead is behind", 12 * 3600 * second, day, 10, 0},
      {"the next tick", 0, day, 1, 54925402},
      {"the bell of a wait begun at midnight", 0, day, 1111, 61022120683},
      {"past midnight: tick 0 begins at midnight", day - second, day, 0, second},
      {"past midnight: tick 19", day - second, day, 19, second + 1043582622},
      {"a 23-hour day: its count never reaches 1510000, so midnight ends the wait",
       day - 3600 * second - second, day - 3600 * second, 1510000, second},
      {"a 25-hour day: tick 0 comes an hour after the count stood still", day - second,
       day + 3600 * second, 0, 3601 * second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NanosecondsToTick(c.since, c.length, c.tick), c.wait);
  }
  const uint64_t sinces[] = {0, 17, 40000 * second + 12345, day - 4 * second};
  for (uint64_t since : sinces) {
    for (uint32_t ahead : {1u, 19u, 1111u, 2203u}) {
      uint32_t now = BiosTicksSinceMidnight(since / second, since % second);
      uint32_t tick = now + ahead;
      if (tick >= ticksPerDay) continue;
      uint64_t at = since + NanosecondsToTick(since, day, tick);
      EXPECT_EQ(BiosTicksSinceMidnight(at / second, at % second), tick) << since << " + " << ahead;
      --at;
      EXPECT_EQ(BiosTicksSinceMidnight(at / second, at % second), tick - 1)
          << since << " + " << ahead;
    }
  }
}

// The day runs on the steady clock from the time of day it was anchored at:
// only the steady reading moves the count, so a wall clock stepped after
// the start (the host reads it only then) moves nothing. At the end of its
// length a day gives way to the next, whose length the host finds anew.
TEST(HostBiosTicks, DayOnTheSteadyClock) {
  int64_t steady = 5 * static_cast<int64_t>(second);  // just after boot
  TickDay tickDay = TickDayAt(steady, day - 10 * second, static_cast<int64_t>(day));
  EXPECT_EQ(TickDaySince(tickDay, steady), day - 10 * second);
  EXPECT_FALSE(TickDayOver(tickDay, steady + 9 * static_cast<int64_t>(second)));
  int64_t later = steady + 20 * static_cast<int64_t>(second);
  ASSERT_TRUE(TickDayOver(tickDay, later));
  TickNextDay(tickDay, static_cast<int64_t>(day + 3600 * second));  // the clocks go back tonight
  EXPECT_FALSE(TickDayOver(tickDay, later));
  EXPECT_EQ(TickDaySince(tickDay, later), 10 * second);
  EXPECT_EQ(BiosTicksSinceMidnight(10, 0), 182u);
  int64_t lateNight = later + static_cast<int64_t>(day + 3590 * second - 10 * second);
  EXPECT_FALSE(TickDayOver(tickDay, lateNight));
  EXPECT_EQ(TickDaySince(tickDay, lateNight), day + 3590 * second);
}

// A reading stands for exactly as long as a fresh one would give the same
// count: to the nanosecond before the next tick, and never past the day's
// end, where the count starts again (also on a day of 23 or 25 hours, whose
// end is no tick of the count's).
TEST(HostBiosTicks, ReadingStandsUntilTheCountChanges) {
  const uint64_t hour = 3600 * second;
  struct Case {
    uint64_t since;
    uint64_t dayLength;
  } cases[] = {
      {0, day},
      {54925401, day},  // the last nanosecond of tick 0
      {54925402, day},  // the first of tick 1
      {10 * second + 123, day},
      {day - 1, day},                           // the day's last nanosecond
      {day - 20 * 1000000, day},                // inside the last tick
      {day + 3590 * second, day + hour},        // a long day: the count stands at its last tick
      {day - hour - 30 * 1000000, day - hour},  // a short day ends inside a tick
  };
  const int64_t boot = 77 * static_cast<int64_t>(second);
  for (const Case& c : cases) {
    int64_t now = boot + static_cast<int64_t>(c.since);
    TickReading reading = TickReadingAt(now, c.since, c.dayLength);
    uint64_t stands = static_cast<uint64_t>(reading.until - reading.from);
    ASSERT_GT(stands, 0u) << c.since;
    EXPECT_EQ(reading.ticks, BiosTicksAt(c.since)) << c.since;
    EXPECT_TRUE(TickReadingHolds(reading, now)) << c.since;
    EXPECT_FALSE(TickReadingHolds(reading, now - 1)) << c.since;
    EXPECT_TRUE(TickReadingHolds(reading, now + static_cast<int64_t>(stands) - 1)) << c.since;
    EXPECT_FALSE(TickReadingHolds(reading, reading.until)) << c.since;
    EXPECT_EQ(BiosTicksAt(c.since + stands - 1), reading.ticks) << c.since;
    uint64_t next = c.since + stands;
    if (next < c.dayLength) {
      // The tick changed there; at the day's last tick a new reading is taken anyway.
      if (reading.ticks < ticksPerDay - 1) {
        EXPECT_NE(BiosTicksAt(next), reading.ticks) << c.since;
      }
    } else {
      EXPECT_EQ(next, c.dayLength) << c.since;  // midnight, where the count starts again
    }
  }
}

}  // namespace
