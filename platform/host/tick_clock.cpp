#include "platform/host/tick_clock.h"

#include <time.h>

#include "platform/machine.h"

namespace host {

namespace {

// The day holds exactly ticksPerDay ticks, so the count rises steadily to
// 1800AFh and is 0 again at midnight, as the BIOS rolls it over; a tick is
// then 54.9255 ms, within a millionth of the timer's 65,536 / 1,193,182 s.
// Every product here stays below 2^57.
constexpr uint64_t dayUs = 86400ull * 1000000ull;

}  // namespace

uint32_t TicksAtMicroseconds(uint64_t sinceMidnightUs) {
  return static_cast<uint32_t>(sinceMidnightUs * ticksPerDay / dayUs % ticksPerDay);
}

uint64_t MicrosecondsToNextTick(uint64_t sinceMidnightUs) {
  uint64_t next = sinceMidnightUs * ticksPerDay / dayUs + 1;
  uint64_t nextStartUs = (next * dayUs + ticksPerDay - 1) / ticksPerDay;
  return nextStartUs > sinceMidnightUs ? nextStartUs - sinceMidnightUs : 1;
}

uint64_t MicrosecondsSinceMidnight() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 +
                     static_cast<uint64_t>(local.tm_min) * 60 + static_cast<uint64_t>(local.tm_sec);
  return seconds * 1000000 + static_cast<uint64_t>(now.tv_nsec / 1000);
}

}  // namespace host
