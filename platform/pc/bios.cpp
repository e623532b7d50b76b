// The BIOS services the door calls: video (10h) 02h and 03h on the console
// cursor, the wait (15h) 86h, and the keyboard (16h) 00h and 01h on the
// buffer in the BIOS data area. Every other service returns at once. Beside
// them, a poll loop's idle hint, which the machine takes or leaves.
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/pc/devices.h"
#include "platform/platform.h"

namespace pc {
namespace {

enum BiosService : uint8_t {
  videoSetCursor = 0x02,
  videoReadCursor = 0x03,
  waitMicroseconds = 0x86,
  keyboardRead = 0x00,
  keyboardStatus = 0x01,
};

constexpr uint16_t colourCursorShape = 0x0607;  // start and end scan line, CH and CL

uint8_t High(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
uint8_t Low(uint16_t word) {
  return static_cast<uint8_t>(word);
}

// The local screen is the console, so the cursor is moved there too: the
// terminal follows the sequence, the cursor model takes it like any write.
void SetCursorService(const BiosRegs& regs) {
  if (High(regs.bx) != 0) return;  // only page 0 is shown
  std::string move =
      "\x1B[" + std::to_string(High(regs.dx) + 1) + ";" + std::to_string(Low(regs.dx) + 1) + "H";
  SetCursor(High(regs.dx), Low(regs.dx));
  MachineConsoleOut(move);
}

void ReadCursorService(BiosRegs& regs) {
  if (High(regs.bx) != 0) return;
  regs.dx = static_cast<uint16_t>(ConsoleCursorRow() << 8 | ConsoleCursorColumn());
  regs.cx = colourCursorShape;
}

void VideoService(BiosRegs& regs) {
  switch (High(regs.ax)) {
    case videoSetCursor:
      SetCursorService(regs);
      break;
    case videoReadCursor:
      ReadCursorService(regs);
      break;
    default:
      break;
  }
}

void WaitService(BiosRegs& regs) {
  if (High(regs.ax) != waitMicroseconds) return;
  MachineWaitMicroseconds(static_cast<uint64_t>(regs.cx) << 16 | regs.dx);
  regs.flags &= static_cast<uint16_t>(~flagCarry);
}

// 00h waits as the BIOS does, in a loop in which the machine goes on and
// interrupts (the keyboard's among them) are served.
void KeyboardService(BiosRegs& regs) {
  switch (High(regs.ax)) {
    case keyboardRead:
      while (!KeyWaiting()) {
        MachineKeyboardWait();
        Step();
      }
      regs.ax = TakeKey();
      break;
    case keyboardStatus:
      if (KeyWaiting()) {
        regs.ax = NextKey();
        regs.flags &= static_cast<uint16_t>(~flagZero);
      } else {
        regs.flags |= flagZero;
        MachineKeyboardIdle();
      }
      break;
    default:
      break;
  }
}

}  // namespace
}  // namespace pc

void BiosCall(uint8_t interrupt, BiosRegs& regs) {
  pc::Step();
  switch (interrupt) {
    case 0x10:
      pc::VideoService(regs);
      break;
    case 0x15:
      pc::WaitService(regs);
      break;
    case 0x16:
      pc::KeyboardService(regs);
      break;
    default:
      break;
  }
}

void IdleUntilTick(uint32_t tick) {
  pc::Step();
  MachineIdleUntil(tick);
}
