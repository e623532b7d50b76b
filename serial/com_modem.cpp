// The modem's side of the line: the carrier and the hang-up.
#include "doorkit/session.h"
#include "doorkit/util.h"
#include "platform/chips/uart_8250.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

constexpr uint16_t hangUpSeconds = 2;

}  // namespace

bool CarrierDetected() {
  if (doorSession.localOnly) return true;
  if (!doorSession.carrierCheck) return true;
  return (PortIn(doorSession.portBase + UART_MSR) & UART_MSR_DCD) != 0;
}

// DTR, RTS and OUT2 go down and stay down, so the modem drops the call and the
// UART's interrupt output is cut off too. The register is written on every
// pass for as long as the wait lasts. Even a local session writes it: the
// SysOp's F9 does not look at how the session was set up.
void HangUp() {
  uint32_t mark;
  MarkTime(mark);
  uint32_t deadline = SecondsDeadline(mark, hangUpSeconds);
  do {
    PortOut(doorSession.portBase + UART_MCR, 0x00);
    IdleUntilTick(deadline);
  } while (!SecondsSince(mark, hangUpSeconds));
}
