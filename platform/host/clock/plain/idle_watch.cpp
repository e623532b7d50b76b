// The idle rule: a read of the tick count that gives the tick read last time,
// with nothing new since, is a door that is only waiting.
#include "platform/host/clock/plain/idle_watch.h"

IdleWatch idleWatch;

void IdleNews(IdleWatch& watch) {
  watch.news = true;
}

bool IdleTickRead(IdleWatch& watch, uint32_t tick) {
  bool waiting = watch.tickRead && tick == watch.lastTick && !watch.news;
  watch.tickRead = true;
  watch.lastTick = tick;
  watch.news = false;
  return waiting;
}
