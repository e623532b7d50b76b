// The tick count is kept from the instant of the last local midnight rather
// than from the wall clock's hour, minute and second: a PC's timer counts
// real time and knows nothing of daylight saving, so a change of the clocks
// in the night must not jump the count (a jump would end a waiting door at
// once). Midnight is found again with mktime when the time passes the next
// one, or goes back before the last.
#include "platform/host/clock/host_clock.h"

#include <time.h>

#include "platform/host/clock/plain/bios_ticks.h"

namespace {

struct MidnightAnchor {
  time_t lastMidnight = 0;
  time_t nextMidnight = 0;  // 0: not found yet
};

MidnightAnchor anchor;

time_t LocalMidnight(const struct tm& day, int daysLater) {
  struct tm midnight = day;
  midnight.tm_mday += daysLater;
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  midnight.tm_isdst = -1;
  return mktime(&midnight);
}

void FindMidnights(time_t now) {
  struct tm local;
  localtime_r(&now, &local);
  anchor.lastMidnight = LocalMidnight(local, 0);
  anchor.nextMidnight = LocalMidnight(local, 1);
  if (anchor.lastMidnight > now) anchor.lastMidnight = now;  // a zone whose midnight is skipped
  if (anchor.nextMidnight <= now) anchor.nextMidnight = now + 1;
}

struct timespec SinceMidnight() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (anchor.nextMidnight == 0 || now.tv_sec >= anchor.nextMidnight ||
      now.tv_sec < anchor.lastMidnight) {
    FindMidnights(now.tv_sec);
  }
  now.tv_sec -= anchor.lastMidnight;
  return now;
}

}  // namespace

uint32_t HostTicks() {
  struct timespec since = SinceMidnight();
  return BiosTicksSinceMidnight(static_cast<uint64_t>(since.tv_sec),
                                static_cast<uint32_t>(since.tv_nsec));
}

int HostMillisecondsToNextTick() {
  struct timespec since = SinceMidnight();
  uint64_t nanoseconds = NanosecondsToNextTick(static_cast<uint64_t>(since.tv_sec),
                                               static_cast<uint32_t>(since.tv_nsec));
  return static_cast<int>((nanoseconds + 999999) / 1000000);
}

uint64_t HostSteadyMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}
