// Opening and closing the port: the interrupt vector, the controllers' masks
// and the modem lines. The line's speed and format stay as the BBS set them.
#include "doorkit/session.h"
#include "platform/chips/pic_8259.h"
#include "platform/chips/uart_8250.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"
#include "serial/uart_internal.h"

namespace {

// Lines 8 to 15 reach the processor through the slave controller, whose
// output is cascaded into the master's line 2 (the master's mask in picMask
// opens that cascade line).
bool OnSlaveController() {
  return doorSession.irqNumber >= PIC_SLAVE_FIRST_IRQ;
}

uint8_t SlaveLineBit() {
  return static_cast<uint8_t>(1u << (doorSession.irqNumber - PIC_SLAVE_FIRST_IRQ));
}

// A run-time error ends the program without passing through ComClose; the
// vector must not keep pointing into a program that is gone.
void RestoreComVector() {
  DosSetVector(static_cast<uint8_t>(doorSession.irqVector), doorSession.savedComVector);
}

void ResetReceiveRing() {
  for (int i = 1; i <= rxRingSize; ++i) doorSession.rxRing[i] = ' ';
  doorSession.rxHead = 1;
  doorSession.rxTail = 1;
  doorSession.rxCount = 0;
  doorSession.rxSize = rxRingSize;
}

void UnmaskLine() {
  PortOut(PIC_MASTER_IMR, PortIn(PIC_MASTER_IMR) & doorSession.picMask);
  if (OnSlaveController()) {
    PortOut(PIC_SLAVE_IMR, PortIn(PIC_SLAVE_IMR) & static_cast<uint8_t>(~SlaveLineBit()));
  }
}

}  // namespace

// The slave, when the line is on it, is acknowledged before the master, as
// for every cascaded interrupt.
void ComAcknowledgeInterrupt() {
  if (OnSlaveController()) PortOut(PIC_SLAVE_CMD, PIC_EOI);
  PortOut(PIC_MASTER_CMD, PIC_EOI);
}

void ComOpen() {
  if (doorSession.localOnly) return;
  uint16_t base = doorSession.portBase;
  uint8_t vector = static_cast<uint8_t>(doorSession.irqVector);
  ResetReceiveRing();
  doorSession.savedComVector = DosGetVector(vector);
  SetRunErrorHook(RestoreComVector);
  DosSetVector(vector, ComInterrupt);
  UnmaskLine();
  PortOut(base + UART_LCR, PortIn(base + UART_LCR) & static_cast<uint8_t>(~UART_LCR_DLAB));
  PortOut(base + UART_IER, UART_IER_RDI);
  PortOut(base + UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
  // Reading LSR clears a line-status condition the BBS may have left behind.
  (void)PortIn(base + UART_LSR);
  // An interrupt left unacknowledged at the controller would block the line.
  ComAcknowledgeInterrupt();
}

// The line stays unmasked, IER stays 01h and MCR is not touched: DTR stays up
// so the caller is still connected when the BBS takes the line back.
void ComClose() {
  if (doorSession.localOnly) return;
  DosSetVector(static_cast<uint8_t>(doorSession.irqVector), doorSession.savedComVector);
  SetRunErrorHook(nullptr);
  ComAcknowledgeInterrupt();
}
