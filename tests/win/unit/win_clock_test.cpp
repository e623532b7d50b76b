// The Windows clock's local days under wine, in a zone whose clocks change
// (the test sets TZ to Central Europe's rule, which wine takes): the
// tick count's day after a night the clocks changed must be that night's
// length, or a waiting door reads the next midnight an hour early (a day
// gone: rung and timed out at once) or stands at its last tick an hour.
#include "platform/win/clock/win_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t hour = int64_t{3600} * 1000000000;

TEST(WinClock, EachLocalDayAsLongAsTheZoneMakesIt) {
  struct Case {
    int year, month, day;
    int64_t length;
  };
  const Case cases[] = {
      {2026, 3, 29, 23 * hour},                              // summer time begins in the night
      {2026, 10, 25, 25 * hour},                             // and ends
      {2026, 3, 28, 24 * hour},                              // the days either side
      {2026, 3, 30, 24 * hour},  {2026, 12, 31, 24 * hour},  // into the next year
      {2028, 2, 29, 24 * hour},                              // a leap day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinLocalDayLength(c.year, c.month, c.day), c.length)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
