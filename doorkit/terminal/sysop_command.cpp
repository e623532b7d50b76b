// The SysOp's function keys: F9 sends line noise and hangs up, F10 ends the
// door with a notice and leaves the line up.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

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
