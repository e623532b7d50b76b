// The kit's small shared services.
#include "doorkit/util.h"

#include "doorkit/session.h"
#include "platform/platform.h"

namespace {

constexpr size_t probeNameMax = 79;
constexpr double ticksPerSecond = 18.2;

}  // namespace

uint16_t MinWord(uint16_t a, uint16_t b) {
  return a < b ? a : b;
}

// One read of the BIOS data area gives a consistent 32-bit count.
void MarkTime(uint32_t& mark) {
  mark = BiosPeekDword(biosTickCount);
}

// A mark taken before midnight would otherwise never expire: the count
// restarts at 0, the difference turns negative, and a caller who went quiet
// just before midnight would never be timed out. A negative difference is
// therefore taken as having crossed midnight once.
bool SecondsSince(const uint32_t& mark, uint16_t limitSeconds) {
  uint32_t now = BiosPeekDword(biosTickCount);
  int32_t elapsedTicks = static_cast<int32_t>(now - mark);
  if (elapsedTicks < 0) elapsedTicks += static_cast<int32_t>(ticksPerDay);
  int32_t seconds = static_cast<int32_t>(elapsedTicks / ticksPerSecond);
  return seconds > static_cast<int32_t>(limitSeconds);
}

// The smallest count of elapsed ticks that SecondsSince takes for more than
// the limit, found with its own division so that the two never differ by a
// rounding: 19 for 0, 55 for 2, 1111 for 60, 2203 for 120.
uint32_t SecondsDeadline(const uint32_t& mark, uint16_t limitSeconds) {
  auto passed = [limitSeconds](int32_t ticks) {
    return static_cast<int32_t>(ticks / ticksPerSecond) > static_cast<int32_t>(limitSeconds);
  };
  int32_t ticks = static_cast<int32_t>((limitSeconds + 1) * ticksPerSecond);
  while (!passed(ticks)) ++ticks;
  while (ticks > 0 && passed(ticks - 1)) --ticks;
  return static_cast<uint32_t>((static_cast<uint64_t>(mark) + static_cast<uint32_t>(ticks)) %
                               ticksPerDay);
}

// Asks for write access, as the DOS open with access code 2 does, so a file
// with the read-only attribute counts as missing.
bool FileExists(const std::string& name) {
  DosHandle handle;
  if (DosOpen(Cut(name, probeNameMax), dosReadWrite, handle) != dosOk) return false;
  if (int status = DosClose(handle); status != dosOk) RunTimeError(status);
  return true;
}

// The probe is the named file itself: creating it and deleting it again
// proves the directory takes the name and leaves the directory as it was.
bool PathUsable(const std::string& name) {
  if (FileExists(name)) return true;
  std::string probe = Cut(name, probeNameMax);
  DosHandle handle;
  if (DosCreate(probe, handle) != dosOk) return false;
  int closed = DosClose(handle);
  int deleted = DosDelete(probe);
  return closed == dosOk && deleted == dosOk;
}

// The count is milliseconds: the wait service takes microseconds in CX (high
// word) and DX (low word). Its carry flag is not looked at, so a BIOS without
// the service simply does not wait.
void BiosDelay(uint16_t count) {
  uint32_t microseconds = static_cast<uint32_t>(count) * 1000u;
  BiosRegs& regs = doorSession.biosRegs;
  regs.ax = static_cast<uint16_t>(0x8600 | (regs.ax & 0x00FF));
  regs.cx = static_cast<uint16_t>(microseconds >> 16);
  regs.dx = static_cast<uint16_t>(microseconds & 0xFFFF);
  BiosCall(0x15, regs);
}

std::string Cut(std::string_view text, size_t maxChars) {
  return std::string(text.substr(0, maxChars));
}
