// The local keyboard through the BIOS: its buffer pointers in the data area
// and the keyboard service of interrupt 16h.
#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t biosKeyboard = 0x16;
constexpr uint8_t keyboardRead = 0x00;
constexpr uint8_t keyboardPeek = 0x01;  // ZF set: no key waiting

void CallKeyboard(uint8_t service) {
  BiosRegs& regs = doorSession.biosRegs;
  regs.ax = static_cast<uint16_t>(service << 8 | (regs.ax & 0x00FF));
  BiosCall(biosKeyboard, regs);
}

}  // namespace

// The head and tail of the BIOS's key ring differ while a key waits.
bool LocalKeyReady() {
  return BiosPeekWord(biosKeyboardHead) != BiosPeekWord(biosKeyboardTail);
}

// A key without a character code (a function key) gives its scan code (AH)
// instead of the character (AL).
char LocalReadKey() {
  doorSession.extendedKey = 0;
  do {
    CallKeyboard(keyboardPeek);
  } while (doorSession.biosRegs.flags & flagZero);
  CallKeyboard(keyboardRead);
  uint8_t character = static_cast<uint8_t>(doorSession.biosRegs.ax & 0x00FF);
  uint8_t scanCode = static_cast<uint8_t>(doorSession.biosRegs.ax >> 8);
  if (character != 0) return static_cast<char>(character);
  doorSession.extendedKey = 1;
  return static_cast<char>(scanCode);
}
