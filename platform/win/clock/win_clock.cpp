// The tick count runs on the performance counter from the local time of day
// at the start, as on the Linux host: setting the clock moves no wait. Each
// day after the first is taken as 24 hours long; the count starts again at
// the real midnight on the first one.
#include "platform/win/clock/win_clock.h"

#include <windows.h>

#include "platform/host/clock/plain/bios_ticks.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;
constexpr int64_t nanosecondsPerDay = 86400 * nanosecondsPerSecond;

bool anchored = false;
TickDay tickDay;

int64_t SteadyNow() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  int64_t seconds = count.QuadPart / frequency.QuadPart;
  int64_t rest = count.QuadPart % frequency.QuadPart;
  return seconds * nanosecondsPerSecond + rest * nanosecondsPerSecond / frequency.QuadPart;
}

void Anchor() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  int64_t steady = SteadyNow();
  int64_t timeOfDay =
      (local.wHour * 3600 + local.wMinute * 60 + local.wSecond) * nanosecondsPerSecond +
      local.wMilliseconds * int64_t{1000000};
  tickDay = TickDayAt(steady, static_cast<uint64_t>(timeOfDay), nanosecondsPerDay);
  anchored = true;
}

struct Now {
  uint64_t since;  // ns after local midnight
  uint64_t dayLength;
};

Now SinceMidnight() {
  if (!anchored) Anchor();
  int64_t steady = SteadyNow();
  while (TickDayOver(tickDay, steady)) TickNextDay(tickDay, nanosecondsPerDay);
  return Now{TickDaySince(tickDay, steady), static_cast<uint64_t>(tickDay.length)};
}

}  // namespace

uint32_t WinTicks() {
  return BiosTicksAt(SinceMidnight().since);
}

uint32_t WinMillisecondsToNextTick() {
  return static_cast<uint32_t>(MillisecondsToNextTickAt(SinceMidnight().since));
}

uint32_t WinMillisecondsToTick(uint32_t tick) {
  Now now = SinceMidnight();
  return static_cast<uint32_t>(MillisecondsToTickAt(now.since, now.dayLength, tick));
}

uint64_t WinSteadyMilliseconds() {
  return static_cast<uint64_t>(SteadyNow() / 1000000);
}
