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
