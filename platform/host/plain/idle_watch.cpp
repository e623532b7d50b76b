#include "platform/host/plain/idle_watch.h"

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
