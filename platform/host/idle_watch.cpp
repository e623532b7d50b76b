#include "platform/host/idle_watch.h"

namespace host {

IdleWatch idleWatch;

void IdleNews(IdleWatch& watch) {
  watch.news = true;
  watch.quietPolls = 0;
}

bool IdleTickRead(IdleWatch& watch, uint32_t tick) {
  bool waiting = watch.tickRead && tick == watch.lastTick && !watch.news;
  watch.tickRead = true;
  watch.lastTick = tick;
  watch.news = false;
  watch.quietPolls = 0;
  return waiting;
}

bool IdleQuietPoll(IdleWatch& watch) {
  if (++watch.quietPolls < quietPollLimit) return false;
  watch.quietPolls = 0;
  return true;
}

}  // namespace host
