// The receive interrupt: one byte per entry into the ring. It calls no DOS or
// BIOS service.
#include "doorkit/session.h"
#include "platform/chips/uart_8250.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"
#include "serial/uart_internal.h"

// Interrupts are enabled at once so the timer tick can nest inside; the
// line's own interrupt cannot re-enter before its end of interrupt. The byte
// is stored and rxHead advanced before rxCount grows, so a count the main
// line sees always covers stored bytes. A full ring still reads RBR, which
// drops the byte and lets the UART raise the next interrupt.
void ComInterrupt() {
  EnableInterrupts();
  uint16_t base = doorSession.portBase;
  if ((PortIn(base + UART_IIR) & UART_IIR_ID) == UART_IIR_RDI) {
    if (doorSession.rxCount < doorSession.rxSize) {
      doorSession.rxRing[doorSession.rxHead] = PortIn(base + UART_RBR);
      if (doorSession.rxHead < static_cast<uint16_t>(doorSession.rxSize)) {
        ++doorSession.rxHead;
      } else {
        doorSession.rxHead = 1;
      }
      ++doorSession.rxCount;
    } else {
      (void)PortIn(base + UART_RBR);
    }
  }
  DisableInterrupts();
  ComAcknowledgeInterrupt();
}
