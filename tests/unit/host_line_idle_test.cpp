// When the host may sleep through to a waiting loop's deadline: only once a
// whole pass since the loop's last hint found nothing new.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/clock/plain/idle_watch.h"

namespace {

TEST(HostLineIdle, SleepsToTheDeadlineOnlyAfterAWholePassWithNothingNew) {
  enum Step { hint, arrived };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> sleeps;  // one per hint
  } cases[] = {
      {"a wait: the first hint looks again, the second sleeps, the pass after a sleep looks again",
       {hint, hint, hint, hint},
       {false, true, false, true}},
      {"something came during the pass", {hint, arrived, hint, hint}, {false, false, true}},
      {"something came in the sleep's own wake-up",
       {hint, hint, arrived, hint, hint},
       {false, true, false, true}},
      {"news before the first hint", {arrived, hint, hint}, {false, true}},
      {"the door busy between its hints: drawing a screen",
       {hint, arrived, hint, arrived, hint},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleWatch watch;
    std::vector<bool> sleeps;
    for (Step step : c.steps) {
      if (step == arrived) {
        NoteSomethingNew(watch);
      } else {
        sleeps.push_back(IdleHint(watch));
      }
    }
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

}  // namespace
