// The idle rule: a hint that finds the watch armed by the loop's hint before,
// with no news since, comes after a whole pass that found nothing new, and
// may sleep; the sleep disarms the watch, so the loop looks once more before
// it may sleep again.
#include "platform/host/clock/plain/idle_watch.h"

IdleWatch idleWatch;

bool IdleHint(IdleWatch& watch) {
  bool sleep = watch.armed;
  watch.armed = !sleep;
  return sleep;
}
