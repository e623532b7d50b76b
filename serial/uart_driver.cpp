// The 8250 driver: the port opened and closed (the interrupt vector, the
// controllers' masks, the modem lines), the receive interrupt filling the
// ring, the ring read by the main line, polled sending, the carrier and the
// hang-up. One chip, one driver, one file, as the interface in
// uart_driver.h is one. The line's speed and format stay as the BBS set them.
#include "serial/uart_driver.h"

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/chips/pic_8259.h"
#include "platform/chips/uart_8250.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t hangUpSeconds = 2;
constexpr uint16_t pollsPerClockTest = 1000;
constexpr uint16_t stalledLimitSeconds = 60;

bool TransmitterTakesByte() {
  uint16_t base = doorSession.portBase;
  if ((PortIn(base + UART_LSR) & UART_LSR_THRE) == 0) return false;
  return !doorSession.ctsFlowControl || (PortIn(base + UART_MSR) & UART_MSR_CTS) != 0;
}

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

// The place after at in the ring, which runs from 1 to rxSize and round.
uint16_t NextInRing(uint16_t at) {
  return at < static_cast<uint16_t>(doorSession.rxSize) ? static_cast<uint16_t>(at + 1) : 1;
}

void UnmaskLine() {
  PortOut(PIC_MASTER_IMR, PortIn(PIC_MASTER_IMR) & doorSession.picMask);
  if (OnSlaveController()) {
    PortOut(PIC_SLAVE_IMR, PortIn(PIC_SLAVE_IMR) & static_cast<uint8_t>(~SlaveLineBit()));
  }
}

// The slave, when the line is on it, is acknowledged before the master, as
// for every cascaded interrupt.
void AcknowledgeInterrupt() {
  if (OnSlaveController()) PortOut(PIC_SLAVE_CMD, PIC_EOI);
  PortOut(PIC_MASTER_CMD, PIC_EOI);
}

}  // namespace

// ---------------------------------------------------------------- opening and closing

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
  AcknowledgeInterrupt();
}

// The line stays unmasked, IER stays 01h and MCR is not touched: DTR stays up
// so the caller is still connected when the BBS takes the line back.
void ComClose() {
  if (doorSession.localOnly) return;
  DosSetVector(static_cast<uint8_t>(doorSession.irqVector), doorSession.savedComVector);
  SetRunErrorHook(nullptr);
  AcknowledgeInterrupt();
}

// ---------------------------------------------------------------- receiving
// The interrupt fills the ring, the main line empties it.
// rxTail is the main line's alone; rxCount shrinks in one step, after the
// byte is taken. The interrupt calls no DOS or BIOS service.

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
      doorSession.rxHead = NextInRing(doorSession.rxHead);
      ++doorSession.rxCount;
    } else {
      (void)PortIn(base + UART_RBR);
    }
  }
  DisableInterrupts();
  AcknowledgeInterrupt();
}

bool ComByteReady() {
  return doorSession.rxCount > 0;
}

uint8_t ComReadByte() {
  if (doorSession.rxCount <= 0) return 0;
  uint8_t byte = doorSession.rxRing[doorSession.rxTail];
  doorSession.rxTail = NextInRing(doorSession.rxTail);
  --doorSession.rxCount;
  return byte;
}

// ---------------------------------------------------------------- sending
// Polled, with no transmit buffer and no transmit interrupt.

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

// ---------------------------------------------------------------- the modem
// The modem's side of the line: the carrier and the hang-up.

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
