// An 8250 UART with its line: the registers a PC's serial port has, the
// receiver taking one byte at a time from the line, the transmitter giving
// every THR write to it, the modem inputs read from it.
#pragma once

#include <cstdint>

#include "platform/pc/serial_line.h"

namespace pc {

class Uart8250 {
 public:
  // Power-on state of the registers; the line stays attached.
  void Reset();
  // A new line is not open until the driver enables an interrupt.
  void Attach(SerialLine* line);

  uint8_t Read(uint8_t offset);  // with the side effects of a read
  void Write(uint8_t offset, uint8_t value);
  uint8_t Peek(uint8_t offset);  // as a read would give it, without its side effects

  // Takes the line's next byte into RBR while RBR is free and the line is open.
  void Receive();

  // The INTRPT output as it reaches the PIC: received data available with
  // its interrupt enabled, gated by OUT2.
  bool InterruptRequest() const;

 private:
  bool DlabSet() const;
  bool DataAvailableInterrupt() const;  // IIR's view, before the OUT2 gate
  uint8_t LineStatus() const;
  uint8_t ModemInputs() const;  // the status half of MSR
  uint8_t InterruptIdentification() const;
  void WriteIer(uint8_t value);

  SerialLine* line = nullptr;
  bool lineOpen = false;  // Connect() has been called
  uint8_t rbr = 0;
  bool dataReady = false;  // UART_LSR_DR: RBR holds a byte not yet read
  uint8_t ier = 0;
  uint8_t lcr = 0;
  uint8_t mcr = 0;
  uint8_t scr = 0;
  uint16_t divisor = 0x000C;    // 9600 baud; never acted on
  uint8_t lastModemInputs = 0;  // as the last MSR read reported them
};

}  // namespace pc
