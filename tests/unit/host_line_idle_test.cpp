// When the host may sleep between the door's polls: only once the door reads
// the tick it read last time and nothing new has come.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/clock/plain/idle_watch.h"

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

}  // namespace
