// The tick count runs on CLOCK_MONOTONIC from the time of day at the start:
// a PC's timer counts real time and knows nothing of the clock being set, so
// neither an NTP step nor a sysop's date -s may move it (a step back would
// read as a midnight crossed, a step forward as time gone by; either ends a
// waiting door at once), nor daylight saving in the night. The wall clock is
// read once, for the time of day its hands show, as a PC's count is set from
// its clock; mktime gives the time to the next local midnight and each later
// local day's length, so that the count starts again at the real midnight.
#include "platform/host/clock/host_clock.h"

#include <time.h>

#include "platform/host/clock/plain/bios_ticks.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

struct HostDay {
  bool anchored = false;
  struct tm start = {};  // the local date at the start
  TickClock clock;
};

HostDay hostDay;

int64_t SteadyNow() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

time_t LocalMidnight(const struct tm& day, int daysLater) {
  struct tm midnight = day;
  midnight.tm_mday += daysLater;
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  midnight.tm_isdst = -1;
  return mktime(&midnight);
}

// A zone whose midnight is skipped gives mktime's nearest time instead.
int64_t DayLength(const struct tm& start, int daysLater) {
  time_t length = LocalMidnight(start, daysLater + 1) - LocalMidnight(start, daysLater);
  return static_cast<int64_t>(length > 3600 ? length : 3600) * nanosecondsPerSecond;
}

// The count starts at the hands' time of day, not at the real time since the
// last midnight: on a day the clocks changed in the night the two are an hour
// apart, and a count started from the real time would end its day at the
// next midnight an hour short of a BIOS day (read as a day gone: a waiting
// door rung and timed out at once) or stand at its last tick for the last
// hour. The first day ends at the real midnight all the same.
void Anchor() {
  struct timespec wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  int64_t steady = SteadyNow();
  localtime_r(&wall.tv_sec, &hostDay.start);
  const struct tm& local = hostDay.start;
  uint64_t timeOfDay =
      static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) *
          nanosecondsPerSecond +
      static_cast<uint64_t>(wall.tv_nsec);
  int64_t untilMidnight =
      static_cast<int64_t>(LocalMidnight(local, 1) - wall.tv_sec) * nanosecondsPerSecond -
      wall.tv_nsec;
  if (untilMidnight < 1) untilMidnight = 1;
  hostDay.clock.day = TickDayAt(steady, timeOfDay, static_cast<int64_t>(timeOfDay) + untilMidnight);
  hostDay.anchored = true;
}

// The steady clock read after the anchor, never before it: a reading from
// before would lie before the anchor's time of day, or before its midnight.
int64_t AnchoredSteadyNow() {
  if (!hostDay.anchored) Anchor();
  return SteadyNow();
}

int64_t LaterDay(int daysLater) {
  return DayLength(hostDay.start, daysLater);
}

TickNow SinceMidnight() {
  return TickClockAt(hostDay.clock, AnchoredSteadyNow(), LaterDay);
}

}  // namespace

uint32_t HostTicks() {
  return TickClockTicks(hostDay.clock, AnchoredSteadyNow(), LaterDay);
}

int HostMillisecondsToNextTick() {
  return MillisecondsToNextTickAt(SinceMidnight().since);
}

int HostMillisecondsToTick(uint32_t tick) {
  TickNow now = SinceMidnight();
  return MillisecondsToTickAt(now.since, now.dayLength, tick);
}

uint64_t HostSteadyMilliseconds() {
  return static_cast<uint64_t>(SteadyNow() / 1000000);
}
