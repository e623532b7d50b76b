// DoorReadKey: one key from the caller or the SysOp, with the inactivity and
// carrier watch of a remote session.
#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

constexpr uint16_t bellSeconds = 60;
constexpr uint16_t timeoutSeconds = 120;

char TakeLocalKey() {
  char key = LocalReadKey();
  if (doorSession.extendedKey) SysopCommand(key);
  return key;
}

// Busy until input, the limit or a lost carrier, tested in that order. Only
// the limit is a matter of the clock, so each pass tells the machine the
// tick at which it falls.
void WaitForInput(const uint32_t& mark, uint16_t limitSeconds) {
  uint32_t deadline = SecondsDeadline(mark, limitSeconds);
  while (!ComByteReady() && !LocalKeyReady() && !SecondsSince(mark, limitSeconds) &&
         CarrierDetected()) {
    IdleUntilTick(deadline);
  }
}

bool NothingWaiting() {
  return !LocalKeyReady() && !ComByteReady();
}

}  // namespace

// The mark is taken afresh at each call, so every key restarts the count. A
// lost carrier beats a byte already in the ring; a received byte beats a local
// key, which stays in the BIOS buffer for the next call. A carrier that drops
// out of the wait and comes back leaves nothing to return: the wait goes on
// against the same mark, and the bell, already rung, is not rung again.
char DoorReadKey() {
  if (doorSession.localOnly) return TakeLocalKey();
  uint32_t mark;
  MarkTime(mark);
  bool bellRung = false;
  for (;;) {
    WaitForInput(mark, bellSeconds);
    if (NothingWaiting() && CarrierDetected() && SecondsSince(mark, bellSeconds)) {
      if (!bellRung) DoorWrite("\x07", false);
      bellRung = true;
      WaitForInput(mark, timeoutSeconds);
    }
    if (!CarrierDetected()) TimeoutExit(false);
    if (NothingWaiting() && SecondsSince(mark, timeoutSeconds)) TimeoutExit(true);
    if (ComByteReady()) return static_cast<char>(ComReadByte());
    if (LocalKeyReady()) return TakeLocalKey();
  }
}
