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

}  // namespace

uint32_t BiosTicksSinceMidnight(uint64_t seconds, uint32_t nanoseconds) {
  uint64_t ticks = TicksAt(seconds, nanoseconds);
  return static_cast<uint32_t>(ticks < ticksPerDay ? ticks : ticksPerDay - 1);
}

uint64_t NanosecondsToNextTick(uint64_t seconds, uint32_t nanoseconds) {
  // Tick n + 1 begins (n + 1) * timerDivisor / timerHz seconds after midnight.
  uint64_t next = (TicksAt(seconds, nanoseconds) + 1) * timerDivisor;
  uint64_t nextSeconds = next / timerHz;
  uint64_t nextNanoseconds =
      (next % timerHz * nanosecondsPerSecond + timerHz - 1) / timerHz;  // rounded up
  uint64_t now = seconds * nanosecondsPerSecond + nanoseconds;
  uint64_t then = nextSeconds * nanosecondsPerSecond + nextNanoseconds;
  return then > now ? then - now : 1;
}
