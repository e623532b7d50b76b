// Polled sending: no transmit buffer and no transmit interrupt.
#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/chips/uart_8250.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

constexpr uint16_t pollsPerClockTest = 1000;
constexpr uint16_t stalledLimitSeconds = 60;

bool TransmitterTakesByte() {
  uint16_t base = doorSession.portBase;
  if ((PortIn(base + UART_LSR) & UART_LSR_THRE) == 0) return false;
  return !doorSession.ctsFlowControl || (PortIn(base + UART_MSR) & UART_MSR_CTS) != 0;
}

}  // namespace

// The carrier is tested on every unsuccessful poll; the clock, which costs a
// division, only on every 1000th. A byte that can go at once is sent without
// any test; the stall's deadline is worked out at its first poll.
void ComSendByte(uint8_t byte) {
  uint32_t mark;
  MarkTime(mark);
  uint16_t polls = 0;
  uint32_t deadline = 0;
  while (!TransmitterTakesByte()) {
    if (++polls == 1) deadline = SecondsDeadline(mark, stalledLimitSeconds);
    if (!CarrierDetected()) TimeoutExit(false);
    if (polls % pollsPerClockTest == 0 && SecondsSince(mark, stalledLimitSeconds)) {
      TimeoutExit(false);
    }
    IdleUntilTick(deadline);
  }
  PortOut(doorSession.portBase + UART_THR, byte);
}
