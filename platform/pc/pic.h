// An 8259 interrupt controller as a PC programs it: edge-triggered inputs,
// fully nested fixed priority (line 0 highest), non-specific and specific
// EOI, the mask register on the data port and IRR or ISR on the command port.
#pragma once

#include <cstdint>

namespace pc {

class Pic8259 {
 public:
  constexpr explicit Pic8259(uint8_t powerOnMask = 0xFF) : imr(powerOnMask) {}
  void Reset(uint8_t powerOnMask);

  // The level of an input line; a rising edge latches its request.
  void SetInput(uint8_t level, bool high);
  // All eight lines at once, bit n for line n.
  void SetInputs(uint8_t levels);

  // The line the controller would interrupt the CPU for now: requested,
  // its input still high, unmasked, and nothing of equal or higher priority
  // in service; -1 when none.
  int PendingLine() const;
  // The CPU's acknowledge: the request becomes in service.
  void Acknowledge(uint8_t level);

  void WriteCommand(uint8_t value);  // OCW2 (EOI) or OCW3; ICW1 is ignored
  void WriteData(uint8_t value);     // the mask register
  uint8_t ReadCommand() const;       // IRR or ISR, as OCW3 chose
  uint8_t ReadData() const;          // the mask register

  uint8_t InService() const { return isr; }

 private:
  uint8_t imr;
  uint8_t irr = 0;     // requests latched on rising edges
  uint8_t isr = 0;     // in service, pending EOI
  uint8_t inputs = 0;  // the present level of each input line
  bool readIsr = false;
};

}  // namespace pc
