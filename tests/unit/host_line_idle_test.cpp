// When the host may sleep between the door's polls: only while it is polling
// the clock or the keyboard and nothing new has come; and the tick clock that
// says how long.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/idle_watch.h"
#include "platform/host/tick_clock.h"
#include "platform/machine.h"

namespace {

enum Step { readTick5, readTick6, news };

TEST(HostLineIdle, SleepsOnlyWhenTheSameTickIsReadAgainWithNothingNew) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> sleeps;  // one per tick read
  } cases[] = {
      {"a wait loop", {readTick5, readTick5, readTick5}, {false, true, true}},
      {"a byte came between the reads",
       {readTick5, news, readTick5, readTick5},
       {false, false, true}},
      {"the tick moved on",
       {readTick5, readTick5, readTick6, readTick6},
       {false, true, false, true}},
      {"news before the first read", {news, readTick5, readTick5}, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::IdleWatch watch;
    std::vector<bool> sleeps;
    for (Step step : c.steps) {
      if (step == news) {
        host::IdleNews(watch);
      } else {
        sleeps.push_back(host::IdleTickRead(watch, step == readTick5 ? 5 : 6));
      }
    }
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

TEST(HostLineIdle, AKeyboardLoopSleepsAfterItsQuietPolls) {
  host::IdleWatch watch;
  for (uint32_t i = 1; i < host::quietPollLimit; ++i) ASSERT_FALSE(host::IdleQuietPoll(watch));
  EXPECT_TRUE(host::IdleQuietPoll(watch));
  for (uint32_t i = 1; i < host::quietPollLimit; ++i) ASSERT_FALSE(host::IdleQuietPoll(watch));
  host::IdleNews(watch);  // a key: counting starts again
  for (uint32_t i = 1; i < host::quietPollLimit; ++i) ASSERT_FALSE(host::IdleQuietPoll(watch));
  host::IdleTickRead(watch, 1);  // a look at the clock: the tick rule decides
  EXPECT_FALSE(host::IdleQuietPoll(watch));
}

TEST(HostLineIdle, TheTickCountFollowsTheClockFromMidnight) {
  struct Case {
    uint64_t us;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54925, 0},
      {54926, 1},  // the first tick: 65,536 / 1,193,182 s
      {1000000, 18},
      {3600000000ull, 65543},
      {12ull * 3600000000ull, 786520},
      {86399000000ull, 1573021},      // late in the day the count is still right
      {86400000000ull - 1, 1573039},  // 1800AFh: the last tick of the day
      {86400000000ull, 0},            // and 0 at midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.us);
    EXPECT_EQ(host::TicksAtMicroseconds(c.us), c.ticks);
  }
}

TEST(HostLineIdle, TheSleepEndsJustAsTheTickChanges) {
  for (uint64_t us : {0ull, 1ull, 54924ull, 54925ull, 54926ull, 999999ull, 43200000000ull,
                      86398999999ull, 86399999999ull}) {
    SCOPED_TRACE(us);
    uint64_t wait = host::MicrosecondsToNextTick(us);
    ASSERT_GE(wait, 1u);
    EXPECT_LE(wait, 54926u);
    EXPECT_EQ(host::TicksAtMicroseconds(us + wait),
              (host::TicksAtMicroseconds(us) + 1) % ticksPerDay);
    EXPECT_EQ(host::TicksAtMicroseconds(us + wait - 1), host::TicksAtMicroseconds(us));
  }
}

}  // namespace
