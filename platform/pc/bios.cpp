// The PC BIOS as the door calls it: the wait service of interrupt 15h and the
// BIOS data area. The keyboard (16h) and video (10h) services come with their
// device models.
#include "platform/machine.h"
#include "platform/platform.h"

void BiosCall(uint8_t interrupt, BiosRegs& regs) {
  MachinePoll();
  uint8_t ah = static_cast<uint8_t>(regs.ax >> 8);
  if (interrupt == 0x15 && ah == 0x86) {
    MachineWaitMicroseconds((static_cast<uint64_t>(regs.cx) << 16) | regs.dx);
    regs.flags &= static_cast<uint16_t>(~flagCarry);
  }
}

uint16_t BiosPeekWord(uint16_t offset) {
  MachinePoll();
  switch (offset) {
    case biosTickCount:
      return static_cast<uint16_t>(MachineTicks());
    case biosTickCount + 2:
      return static_cast<uint16_t>(MachineTicks() >> 16);
    case biosKeyboardHead:
    case biosKeyboardTail:
      return 0x001E;
    default:
      return 0;
  }
}

uint32_t BiosPeekDword(uint16_t offset) {
  MachinePoll();
  if (offset == biosTickCount) return MachineTicks();
  return BiosPeekWord(offset) | (static_cast<uint32_t>(BiosPeekWord(offset + 2)) << 16);
}
