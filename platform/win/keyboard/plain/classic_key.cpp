#include "platform/win/keyboard/plain/classic_key.h"

#include "platform/host/console/plain/cp437.h"

namespace {

constexpr uint16_t scanF1 = 0x3B, scanF10 = 0x44, scanF11 = 0x57, scanF12 = 0x58;
constexpr uint16_t scanTab = 0x0F, scanEnter = 0x1C, scanSlash = 0x35;
constexpr uint16_t scanKeypadFirst = 0x47, scanKeypadLast = 0x53;

// The codes of the cursor keys with Ctrl, by the key's own code from 47h
// (Home) to 53h (Del); 0 where only the extended read has one.
constexpr uint8_t ctrlKeypadTable[] = {0x77, 0, 0x84, 0, 0x73, 0, 0x74, 0, 0x75, 0, 0x76, 0, 0};

// The keys that Alt turns into character 0: the digits' row (its codes
// moved to 78h-83h) and the letters.
bool AltKey(uint16_t scan, uint8_t& code) {
  if (scan >= 0x02 && scan <= 0x0D) {
    code = static_cast<uint8_t>(scan + 0x76);
    return true;
  }
  code = static_cast<uint8_t>(scan);
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32);
}

}  // namespace

bool ClassicKey(const ConsoleKeyEvent& event, PcKey& key) {
  uint16_t scan = event.scanCode;
  key.character = 0;
  key.scanCode = static_cast<uint8_t>(scan);
  if (scan == scanF11 || scan == scanF12) return false;
  if (scan >= scanF1 && scan <= scanF10) {
    int shifted = event.alt ? 0x2D : event.ctrl ? 0x23 : event.shift ? 0x19 : 0;
    key.scanCode = static_cast<uint8_t>(scan + shifted);
    return true;
  }
  if (event.enhanced && event.character != 0) {  // the keypad's Enter and "/"
    key.scanCode = static_cast<uint8_t>(event.character == '\r' ? scanEnter : scanSlash);
    key.character = static_cast<uint8_t>(event.character);
    return true;
  }
  bool keypad = scan >= scanKeypadFirst && scan <= scanKeypadLast;
  if (keypad && (event.enhanced || event.character == 0)) {
    if (event.alt) return false;
    if (event.ctrl) key.scanCode = ctrlKeypadTable[scan - scanKeypadFirst];
    return key.scanCode != 0;
  }
  if (event.alt) return AltKey(scan, key.scanCode);
  if (event.shift && scan == scanTab) return true;  // back-tab: 0Fh with character 0
  return event.character != 0 && UnicodeToCp437(event.character, key.character);
}
