// The terminal's input: one key from the caller or the SysOp under the
// inactivity and carrier watch, the local keyboard through the BIOS, the
// SysOp's function keys, and the end of a session that went quiet or lost
// its line.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

// ---------------------------------------------------------------- reading a key
// DoorReadKey: one key from the caller or the SysOp, with the inactivity and
// carrier watch of a remote session.

namespace {

constexpr uint16_t bellSeconds = 60;
constexpr uint16_t timeoutSeconds = 120;

char TakeLocalKey() {
  char key = LocalReadKey();
  if (doorSession.extendedKey) SysopCommand(key);
  return key;
}

// Busy until input, the limit or a lost carrier, tested in that order. Only
// the limit is a matter of the clock, so each pass tells the machine the
// tick at which it falls.
void WaitForInput(const uint32_t& mark, uint16_t limitSeconds) {
  uint32_t deadline = SecondsDeadline(mark, limitSeconds);
  while (!ComByteReady() && !LocalKeyReady() && !SecondsSince(mark, limitSeconds) &&
         CarrierDetected()) {
    IdleUntilTick(deadline);
  }
}

bool NothingWaiting() {
  return !LocalKeyReady() && !ComByteReady();
}

}  // namespace

// The mark is taken afresh at each call, so every key restarts the count. A
// lost carrier beats a byte already in the ring; a received byte beats a local
// key, which stays in the BIOS buffer for the next call. A carrier that drops
// out of the wait and comes back leaves nothing to return: the wait goes on
// against the same mark, and the bell, already rung, is not rung again.
char DoorReadKey() {
  if (doorSession.localOnly) return TakeLocalKey();
  uint32_t mark;
  MarkTime(mark);
  bool bellRung = false;
  for (;;) {
    WaitForInput(mark, bellSeconds);
    if (NothingWaiting() && CarrierDetected() && SecondsSince(mark, bellSeconds)) {
      if (!bellRung) DoorWrite("\x07", false);
      bellRung = true;
      WaitForInput(mark, timeoutSeconds);
    }
    if (!CarrierDetected()) TimeoutExit(false);
    if (NothingWaiting() && SecondsSince(mark, timeoutSeconds)) TimeoutExit(true);
    if (ComByteReady()) return static_cast<char>(ComReadByte());
    if (LocalKeyReady()) return TakeLocalKey();
  }
}

// ---------------------------------------------------------------- the local keyboard
// The local keyboard through the BIOS: its buffer pointers in the data area
// and the keyboard service of interrupt 16h.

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

// ---------------------------------------------------------------- the SysOp's keys
// The SysOp's function keys: F9 sends line noise and hangs up, F10 ends the
// door with a notice and leaves the line up.

namespace {

constexpr uint16_t noiseCountRange = 15;  // 8 to 22 characters
constexpr uint8_t noiseCountFirst = 8;
constexpr uint16_t noiseCodeRange = 222;  // codes 33 to 254
constexpr uint8_t noiseCodeFirst = 33;

[[noreturn]] void SendNoiseAndHangUp() {
  int count = RandomBelow(noiseCountRange) + noiseCountFirst;
  for (int i = 0; i < count; ++i) {
    DoorWrite(std::string(1, static_cast<char>(RandomBelow(noiseCodeRange) + noiseCodeFirst)),
              false);
  }
  DoorWrite("\x07", false);
  HangUp();
  ComClose();
  DosExit(0);
}

[[noreturn]] void TerminateWithNotice() {
  DoorWindow(1, 1, 80, doorSession.screenLines);
  DoorClrScr();
  DoorWrite("The SysOp has terminated this program.", true);
  DoorWrite("Please standby as control returns to the BBS.", false);
  ComClose();
  DosExit(0);
}

}  // namespace

void SysopCommand(char& key) {
  switch (static_cast<uint8_t>(key)) {
    case scanF9:
      SendNoiseAndHangUp();
    case scanF10:
      TerminateWithNotice();
    default:
      key = 0;
  }
  doorSession.extendedKey = 0;
}

// ---------------------------------------------------------------- the time-out
// The end of a session whose caller went quiet or whose line was lost.

namespace {

void Report(std::string_view text, bool lineEnd) {
  ConsoleWrite(text);
  if (lineEnd) ConsoleWrite("\r\n");
  ConsoleFlush();
}

}  // namespace

// The reason shown depends only on the carrier now, so a stalled transmitter
// with the carrier up also reads as "No input for 2 minutes.".
void TimeoutExit(bool withBell) {
  if (withBell) DoorWrite("\x07", true);
  Report("\x1b[2J", false);
  Report("Program timeout.  ", false);
  Report(CarrierDetected() ? "No input for 2 minutes." : "Carrier Dropped.", true);
  Report("Returning control to BBS.", true);
  ComClose();
  DosExit(0);
}
