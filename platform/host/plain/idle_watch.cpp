#include "platform/host/plain/idle_watch.h"

IdleWatch idleWatch;

void IdleNews(IdleWatch& watch) {
  watch.news = true;
  watch.armed = false;
}

bool IdleTickRead(IdleWatch& watch, uint32_t tick) {
  bool waiting = watch.tickRead && tick == watch.lastTick && !watch.news && !watch.hinted;
  watch.tickRead = true;
  watch.lastTick = tick;
  watch.news = false;
  watch.hinted = false;
  return waiting;
}

bool IdleHint(IdleWatch& watch) {
  watch.hinted = true;
  bool sleep = watch.armed;
  watch.armed = !sleep;
  return sleep;
}
