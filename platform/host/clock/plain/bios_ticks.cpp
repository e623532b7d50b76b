// Ticks from seconds and nanoseconds in 64 bits: a whole day in nanoseconds
// times 1,193,182 would not fit, so seconds and the fraction are scaled
// apart.
#include "platform/host/clock/plain/bios_ticks.h"

#include "platform/machine.h"

namespace {

constexpr uint64_t timerHz = 1193182;  // the 8253's input clock
constexpr uint64_t timerDivisor = 65536;
constexpr uint64_t nanosecondsPerSecond = 1000000000;

// The uncapped tick count: floor((seconds + nanoseconds / 1e9) * timerHz / timerDivisor).
uint64_t TicksAt(uint64_t seconds, uint32_t nanoseconds) {
  uint64_t scaled = seconds * timerHz + nanoseconds * timerHz / nanosecondsPerSecond;
  return scaled / timerDivisor;
}

// Tick n begins n * timerDivisor / timerHz seconds after midnight, rounded
// up to a nanosecond.
uint64_t TickStart(uint64_t tick) {
  uint64_t scaled = tick * timerDivisor;
  return scaled / timerHz * nanosecondsPerSecond +
         (scaled % timerHz * nanosecondsPerSecond + timerHz - 1) / timerHz;
}

}  // namespace

uint32_t BiosTicksSinceMidnight(uint64_t seconds, uint32_t nanoseconds) {
  uint64_t ticks = TicksAt(seconds, nanoseconds);
  return static_cast<uint32_t>(ticks < ticksPerDay ? ticks : ticksPerDay - 1);
}

uint64_t NanosecondsToNextTick(uint64_t seconds, uint32_t nanoseconds) {
  uint64_t now = seconds * nanosecondsPerSecond + nanoseconds;
  uint64_t then = TickStart(TicksAt(seconds, nanoseconds) + 1);
  return then > now ? then - now : 1;
}

// The count starts again at 0 at the real midnight, wherever it stands then:
// past its last tick on a long day, short of it on a short one, when the
// clocks change. A tick the count would only reach after that is waited for
// until midnight, where the count changes anyway.
uint64_t NanosecondsToTick(uint64_t sinceMidnight, uint64_t dayLength, uint32_t tick) {
  uint64_t seconds = sinceMidnight / nanosecondsPerSecond;
  uint32_t now = BiosTicksSinceMidnight(seconds, sinceMidnight % nanosecondsPerSecond);
  uint32_t ahead = (tick % ticksPerDay + ticksPerDay - now) % ticksPerDay;
  if (ahead == 0 || ahead > ticksPerDay / 2) return 0;
  uint64_t target = static_cast<uint64_t>(now) + ahead;
  uint64_t midnight = dayLength > sinceMidnight ? dayLength : sinceMidnight;
  uint64_t start =
      target < ticksPerDay ? TickStart(target) : midnight + TickStart(target - ticksPerDay);
  if (target < ticksPerDay && start > midnight) start = midnight;
  return start > sinceMidnight ? start - sinceMidnight : 1;
}

TickDay TickDayAt(int64_t now, uint64_t sinceMidnight, int64_t length) {
  return TickDay{now - static_cast<int64_t>(sinceMidnight), length};
}

bool TickDayOver(const TickDay& day, int64_t now) {
  return now - day.midnight >= day.length;
}

void TickNextDay(TickDay& day, int64_t length) {
  day.midnight += day.length;
  day.length = length;
}

uint64_t TickDaySince(const TickDay& day, int64_t now) {
  return now > day.midnight ? static_cast<uint64_t>(now - day.midnight) : 0;
}

namespace {

int RoundedUpMilliseconds(uint64_t nanoseconds) {
  return static_cast<int>((nanoseconds + 999999) / 1000000);
}

}  // namespace

uint32_t BiosTicksAt(uint64_t sinceMidnight) {
  return BiosTicksSinceMidnight(sinceMidnight / nanosecondsPerSecond,
                                static_cast<uint32_t>(sinceMidnight % nanosecondsPerSecond));
}

int MillisecondsToNextTickAt(uint64_t sinceMidnight) {
  return RoundedUpMilliseconds(
      NanosecondsToNextTick(sinceMidnight / nanosecondsPerSecond,
                            static_cast<uint32_t>(sinceMidnight % nanosecondsPerSecond)));
}

int MillisecondsToTickAt(uint64_t sinceMidnight, uint64_t dayLength, uint32_t tick) {
  return RoundedUpMilliseconds(NanosecondsToTick(sinceMidnight, dayLength, tick));
}

TickReading TickReadingAt(int64_t now, uint64_t sinceMidnight, uint64_t dayLength) {
  uint64_t toTick =
      NanosecondsToNextTick(sinceMidnight / nanosecondsPerSecond,
                            static_cast<uint32_t>(sinceMidnight % nanosecondsPerSecond));
  uint64_t toMidnight = dayLength > sinceMidnight ? dayLength - sinceMidnight : 1;
  uint64_t stands = toTick < toMidnight ? toTick : toMidnight;
  return TickReading{true, now, now + static_cast<int64_t>(stands), BiosTicksAt(sinceMidnight)};
}

TickNow TickClockAt(TickClock& clock, int64_t now, LaterDayLength length) {
  while (TickDayOver(clock.day, now)) TickNextDay(clock.day, length(++clock.daysLater));
  return TickNow{TickDaySince(clock.day, now), static_cast<uint64_t>(clock.day.length)};
}

uint32_t TickClockTicks(TickClock& clock, int64_t now, LaterDayLength length) {
  if (TickReadingHolds(clock.last, now)) return clock.last.ticks;
  TickNow at = TickClockAt(clock, now, length);
  clock.last = TickReadingAt(now, at.since, at.dayLength);
  return clock.last.ticks;
}
