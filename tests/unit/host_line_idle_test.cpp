// When the host may sleep between the door's polls: only once the door reads
// the tick it read last time and nothing new has come; and through to a
// loop's deadline only once a whole pass since its last hint found nothing
// new.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/plain/idle_watch.h"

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
      {"drawing: each byte sent takes a time mark",
       {readTick5, news, readTick5, news, readTick5},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleWatch watch;
    std::vector<bool> sleeps;
    for (Step step : c.steps) {
      if (step == news) {
        IdleNews(watch);
      } else {
        sleeps.push_back(IdleTickRead(watch, step == readTick5 ? 5 : 6));
      }
    }
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

TEST(HostLineIdle, SleepsToTheDeadlineOnlyAfterAWholePassWithNothingNew) {
  enum HintStep { hint, tick, arrived };
  struct Case {
    const char* name;
    std::vector<HintStep> steps;
    std::vector<bool> sleeps;  // one per hint or tick read
  } cases[] = {
      {"a wait: the first hint looks again, the second sleeps, the pass after a sleep looks again",
       {hint, tick, hint, tick, hint, tick, hint},
       {false, false, true, false, false, false, true}},
      {"a byte came during the pass",
       {hint, tick, arrived, hint, tick, hint},
       {false, false, false, false, true}},
      {"a byte came in the sleep's own wake-up",
       {hint, hint, arrived, hint, hint},
       {false, true, false, true}},
      {"a loop that hints never sleeps a tick at a time",
       {tick, tick, hint, tick, tick},
       {false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleWatch watch;
    std::vector<bool> sleeps;
    for (HintStep step : c.steps) {
      if (step == arrived) {
        IdleNews(watch);
      } else {
        sleeps.push_back(step == hint ? IdleHint(watch) : IdleTickRead(watch, 5));
      }
    }
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

}  // namespace
