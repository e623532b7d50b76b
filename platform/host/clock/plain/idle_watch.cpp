// The idle rule: a read of the tick count that gives the tick read last time,
// with nothing new since, is a door that is only waiting.
#include "platform/host/clock/plain/idle_watch.h"

IdleWatch idleWatch;

void IdleNews(IdleWatch& watch) {
  watch.armed = false;
  ++watch.newsSeen;
}

bool IdleHint(IdleWatch& watch) {
  bool sleep = watch.armed;
  watch.armed = !sleep;
  return sleep;
}
