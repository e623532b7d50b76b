// The 8259 model. A request that has gone low again before the CPU took it
// is dropped instead of being turned into the chip's spurious IRQ 7: the
// door's handler would be entered with nothing to do.
#include "platform/pc/pic.h"

#include "platform/chips/pic_8259.h"

namespace pc {

void Pic8259::Reset(uint8_t powerOnMask) {
  *this = Pic8259(powerOnMask);
}

void Pic8259::SetInput(uint8_t level, bool high) {
  uint8_t bit = static_cast<uint8_t>(1u << level);
  SetInputs(high ? static_cast<uint8_t>(inputs | bit) : static_cast<uint8_t>(inputs & ~bit));
}

void Pic8259::SetInputs(uint8_t levels) {
  irr |= static_cast<uint8_t>(levels & ~inputs);
  irr &= levels;
  inputs = levels;
}

// The lowest level that is in service or requested decides: a request only
// when nothing at its level or above is in service.
int Pic8259::PendingLine() const {
  uint8_t requests = irr & inputs & static_cast<uint8_t>(~imr);
  uint8_t either = requests | isr;
  if (either == 0) return -1;
  int level = __builtin_ctz(either);
  return (isr >> level) & 1 ? -1 : level;
}

void Pic8259::Acknowledge(uint8_t level) {
  uint8_t bit = static_cast<uint8_t>(1u << level);
  irr &= static_cast<uint8_t>(~bit);
  isr |= bit;
}

void Pic8259::WriteCommand(uint8_t value) {
  if (value & ICW1_INIT) return;
  if (value & OCW3_SELECT) {
    if (value & OCW3_READ_REGISTER) readIsr = (value & OCW3_READ_ISR) != 0;
    return;
  }
  if ((value & PIC_EOI) == 0) return;  // rotation commands: not used on a PC
  if (value & OCW2_SPECIFIC) {
    isr &= static_cast<uint8_t>(~(1u << (value & OCW2_LEVEL)));
    return;
  }
  // Non-specific: the highest priority in service is the one being ended.
  for (uint8_t level = 0; level < PIC_LINES; ++level) {
    uint8_t bit = static_cast<uint8_t>(1u << level);
    if (isr & bit) {
      isr &= static_cast<uint8_t>(~bit);
      return;
    }
  }
}

void Pic8259::WriteData(uint8_t value) {
  imr = value;
}

uint8_t Pic8259::ReadCommand() const {
  return readIsr ? isr : irr;
}

uint8_t Pic8259::ReadData() const {
  return imr;
}

}  // namespace pc
