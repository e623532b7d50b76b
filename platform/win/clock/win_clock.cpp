// The tick count runs on the performance counter from the local time of day
// at the start, as on the Linux host: setting the clock moves no wait, nor
// does daylight saving in the night. The system clock is read once, for the
// time of day its hands show; the zone's own rules give the time to the next
// local midnight and each later local day's length (23 or 25 hours on a day
// the clocks change), so that the count starts again at the real midnight.
#include "platform/win/clock/win_clock.h"

#include <windows.h>

#include "platform/host/clock/plain/bios_ticks.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;
constexpr int64_t nanosecondsPerDay = 86400 * nanosecondsPerSecond;
constexpr int64_t nanosecondsPerHour = 3600 * nanosecondsPerSecond;
constexpr int64_t unitsPerDay = 864000000000;  // FILETIME counts 100 ns

struct WinDay {
  bool anchored = false;
  SYSTEMTIME start = {};  // the local date at the start
  TickClock clock;
};

WinDay winDay;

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

int64_t Units(const FILETIME& time) {
  return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

FILETIME FileTime(int64_t units) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(units);
  time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(units) >> 32);
  return time;
}

// The system time (in FILETIME's units) of the local midnight daysLater
// after date's day, by the zone's rules for that date; false where the zone
// cannot say.
bool LocalMidnight(const SYSTEMTIME& date, int daysLater, int64_t& utc) {
  SYSTEMTIME day = date;
  day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
  FILETIME calendar;
  if (!SystemTimeToFileTime(&day, &calendar)) return false;
  FILETIME later = FileTime(Units(calendar) + daysLater * unitsPerDay);
  SYSTEMTIME localMidnight, system;
  if (!FileTimeToSystemTime(&later, &localMidnight) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &localMidnight, &system) ||
      !SystemTimeToFileTime(&system, &calendar)) {
    return false;
  }
  utc = Units(calendar);
  return true;
}

// 24 hours where the zone cannot say; never less than an hour.
int64_t DayLength(const SYSTEMTIME& start, int daysLater) {
  int64_t midnight = 0, next = 0;
  if (!LocalMidnight(start, daysLater, midnight) || !LocalMidnight(start, daysLater + 1, next)) {
    return nanosecondsPerDay;
  }
  int64_t length = (next - midnight) * 100;
  return length > nanosecondsPerHour ? length : nanosecondsPerHour;
}

// The count starts at the hands' time of day, not at the real time since the
// last midnight, and its first day ends at the real midnight: see the Linux
// host's clock, which does the same for the same reasons.
void Anchor() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  int64_t steady = SteadyNow();
  SYSTEMTIME system;
  SYSTEMTIME& local = winDay.start;
  if (!FileTimeToSystemTime(&now, &system) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &system, &local)) {
    GetLocalTime(&local);
  }
  int64_t timeOfDay =
      (local.wHour * 3600 + local.wMinute * 60 + local.wSecond) * nanosecondsPerSecond +
      local.wMilliseconds * int64_t{1000000};
  int64_t midnight = 0;
  int64_t untilMidnight = LocalMidnight(local, 1, midnight) ? (midnight - Units(now)) * 100
                                                            : nanosecondsPerDay - timeOfDay;
  if (untilMidnight < 1) untilMidnight = 1;
  winDay.clock.day = TickDayAt(steady, static_cast<uint64_t>(timeOfDay), timeOfDay + untilMidnight);
  winDay.anchored = true;
}

// The steady clock read after the anchor, never before it: a reading from
// before would lie before the anchor's time of day, or before its midnight.
int64_t AnchoredSteadyNow() {
  if (!winDay.anchored) Anchor();
  return SteadyNow();
}

int64_t LaterDay(int daysLater) {
  return DayLength(winDay.start, daysLater);
}

TickNow SinceMidnight() {
  return TickClockAt(winDay.clock, AnchoredSteadyNow(), LaterDay);
}

}  // namespace

int64_t WinLocalDayLength(int year, int month, int day) {
  SYSTEMTIME date = {};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  return DayLength(date, 0);
}

uint32_t WinTicks() {
  return TickClockTicks(winDay.clock, AnchoredSteadyNow(), LaterDay);
}

uint32_t WinMillisecondsToNextTick() {
  return static_cast<uint32_t>(MillisecondsToNextTickAt(SinceMidnight().since));
}

uint32_t WinMillisecondsToTick(uint32_t tick) {
  TickNow now = SinceMidnight();
  return static_cast<uint32_t>(MillisecondsToTickAt(now.since, now.dayLength, tick));
}

uint64_t WinSteadyMilliseconds() {
  return static_cast<uint64_t>(SteadyNow() / 1000000);
}
