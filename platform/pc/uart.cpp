// The 8250 UART model. The line stands in for the receiver and transmitter
// shift registers and the modem: what it has received waits on its side
// until RBR is free, so the model never overruns.
#include "platform/pc/uart.h"

#include "platform/chips/uart_8250.h"

namespace pc {
namespace {

// A delta bit says the input changed since the last MSR read: DCTS for CTS
// (bit 4 to bit 0), DDCD for DCD (bit 7 to bit 3).
uint8_t ModemDeltas(uint8_t before, uint8_t now) {
  uint8_t changed = before ^ now;
  return static_cast<uint8_t>(((changed & UART_MSR_CTS) ? UART_MSR_DCTS : 0) |
                              ((changed & UART_MSR_DCD) ? UART_MSR_DDCD : 0));
}

}  // namespace

void Uart8250::Reset() {
  SerialLine* kept = line;
  *this = Uart8250{};
  line = kept;
  lastModemInputs = ModemInputs();
}

void Uart8250::Attach(SerialLine* newLine) {
  line = newLine;
  lineOpen = false;
  lastModemInputs = ModemInputs();
}

bool Uart8250::DlabSet() const {
  return (lcr & UART_LCR_DLAB) != 0;
}

bool Uart8250::DataAvailableInterrupt() const {
  return dataReady && (ier & UART_IER_RDI) != 0;
}

bool Uart8250::InterruptRequest() const {
  return DataAvailableInterrupt() && (mcr & UART_MCR_OUT2) != 0;
}

// With no line the transmitter is always empty; TEMT follows THRE because
// the line takes a byte whole.
uint8_t Uart8250::LineStatus() const {
  uint8_t lsr = dataReady ? UART_LSR_DR : 0;
  if (line == nullptr || line->CanTransmit()) lsr |= UART_LSR_THRE | UART_LSR_TEMT;
  return lsr;
}

// The line gives only CTS and DCD; DSR and RI stay low.
uint8_t Uart8250::ModemInputs() const {
  if (line == nullptr) return 0;
  uint8_t inputs = 0;
  if (line->ClearToSend()) inputs |= UART_MSR_CTS;
  if (line->CarrierDetect()) inputs |= UART_MSR_DCD;
  return inputs;
}

uint8_t Uart8250::InterruptIdentification() const {
  return DataAvailableInterrupt() ? UART_IIR_RDI : UART_IIR_NO_INT;
}

uint8_t Uart8250::Peek(uint8_t offset) {
  switch (offset) {
    case UART_RBR:
      return DlabSet() ? static_cast<uint8_t>(divisor) : rbr;
    case UART_IER:
      return DlabSet() ? static_cast<uint8_t>(divisor >> 8) : ier;
    case UART_IIR:
      return InterruptIdentification();
    case UART_LCR:
      return lcr;
    case UART_MCR:
      return mcr;
    case UART_LSR:
      return LineStatus();
    case UART_MSR: {
      uint8_t inputs = ModemInputs();
      return static_cast<uint8_t>(inputs | ModemDeltas(lastModemInputs, inputs));
    }
    default:
      return scr;
  }
}

uint8_t Uart8250::Read(uint8_t offset) {
  uint8_t value = Peek(offset);
  if (offset == UART_RBR && !DlabSet()) dataReady = false;
  if (offset == UART_MSR) lastModemInputs = value & static_cast<uint8_t>(~UART_MSR_ANY_DELTA);
  return value;
}

void Uart8250::WriteIer(uint8_t value) {
  ier = value & UART_IER_WRITABLE;
  if (ier != 0 && !lineOpen && line != nullptr) {
    lineOpen = true;
    line->Connect();
  }
}

void Uart8250::Write(uint8_t offset, uint8_t value) {
  switch (offset) {
    case UART_THR:
      if (DlabSet()) {
        divisor = static_cast<uint16_t>((divisor & 0xFF00) | value);
      } else if (line != nullptr) {
        line->Transmit(value);
      }
      break;
    case UART_IER:
      if (DlabSet()) {
        divisor = static_cast<uint16_t>((divisor & 0x00FF) | (value << 8));
      } else {
        WriteIer(value);
      }
      break;
    case UART_LCR:
      lcr = value;
      break;
    case UART_MCR:
      mcr = value & UART_MCR_WRITABLE;
      if (line != nullptr) line->ModemControl(mcr);
      break;
    case UART_SCR:
      scr = value;
      break;
    default:  // IIR (a FIFO control register on later chips), LSR and MSR are read-only
      break;
  }
}

void Uart8250::Receive() {
  if (dataReady || !lineOpen || line == nullptr) return;
  int byte = line->ReceiveByte();
  if (byte < 0) return;
  rbr = static_cast<uint8_t>(byte);
  dataReady = true;
}

}  // namespace pc
