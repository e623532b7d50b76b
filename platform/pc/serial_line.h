// The far side of an emulated 8250: the line and the modem behind a COM port.
// Each machine wires one to every COM port it has a line for: the host its
// KELVO_COMn devices and connections, the scripted machine its scripted caller.
#pragma once

#include <cstdint>

namespace pc {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // The driver enabled the UART's interrupt (IER written non-zero) for the
  // first time: open the line. A line that cannot be opened ends the program
  // with a report of its own.
  virtual void Connect() {}

  // The next received byte, or -1 when none has arrived. Asked only while the
  // UART's receiver buffer register is free, so bytes enter it one at a time.
  virtual int ReceiveByte() = 0;

  // LSR bit 5 (THRE): the transmitter takes a byte now.
  virtual bool CanTransmit() = 0;
  virtual void Transmit(uint8_t byte) = 0;

  virtual bool CarrierDetect() = 0;  // MSR bit 7
  virtual bool ClearToSend() = 0;    // MSR bit 4

  // The modem control register as the driver wrote it (DTR bit 0, RTS bit 1,
  // OUT2 bit 3).
  virtual void ModemControl(uint8_t mcr) = 0;
};

}  // namespace pc
