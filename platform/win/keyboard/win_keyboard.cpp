// A console key event already holds what the PC's keyboard sent: its scan
// code (wVirtualScanCode) and the shift state. What the BIOS made of it is
// the classic read's rule: a function key or a key with Alt gives character
// 0 and its own code for the shift state; a gray key gives character 0
// (E0h on the extended read); a key the extended keyboard added (F11, F12)
// is dropped, since the classic read never returns it.
#include "platform/win/keyboard/win_keyboard.h"

#include <windows.h>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/plain/cp437.h"
#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/settings/win_settings.h"

namespace {

constexpr uint16_t scanF1 = 0x3B, scanF10 = 0x44, scanF11 = 0x57, scanF12 = 0x58;
constexpr uint16_t scanEnter = 0x1C, scanSlash = 0x35;
constexpr uint16_t scanKeypadFirst = 0x47, scanKeypadLast = 0x53;

// The codes of the cursor keys with Ctrl, by the key's own code from 47h
// (Home) to 53h (Del); 0 where the classic read has none.
constexpr uint8_t ctrlKeypadTable[] = {0x77, 0, 0x84, 0, 0x73, 0, 0x74, 0, 0x75, 0, 0x76, 0, 0};

HANDLE input = nullptr;
DWORD savedMode = 0;
bool modeChanged = false;
uint64_t lastLookMs = ~0ull;

void Push(const KEY_EVENT_RECORD& key) {
  DWORD state = key.dwControlKeyState;
  uint8_t character = 0, scan = 0;
  if (!ClassicKey(key.wVirtualScanCode, key.uChar.UnicodeChar, (state & ENHANCED_KEY) != 0,
                  (state & SHIFT_PRESSED) != 0,
                  (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
                  (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0, character, scan)) {
    return;
  }
  for (WORD repeat = 0; repeat < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++repeat) {
    pc::PushKey(character, scan);
  }
  IdleNews(idleWatch);
}

}  // namespace

bool ClassicKey(uint16_t scanCode, uint32_t character, bool enhanced, bool shift, bool ctrl,
                bool alt, uint8_t& pushedCharacter, uint8_t& pushedScan) {
  pushedCharacter = 0;
  pushedScan = static_cast<uint8_t>(scanCode);
  if (scanCode == scanF11 || scanCode == scanF12) return false;
  if (scanCode >= scanF1 && scanCode <= scanF10) {
    pushedScan = static_cast<uint8_t>(scanCode + (alt ? 0x2D : ctrl ? 0x23 : shift ? 0x19 : 0));
    return true;
  }
  bool keypad = scanCode >= scanKeypadFirst && scanCode <= scanKeypadLast;
  if (enhanced && character != 0) {  // the keypad's Enter and "/"
    pushedScan = static_cast<uint8_t>(character == '\r' ? scanEnter : scanSlash);
    pushedCharacter = static_cast<uint8_t>(character);
    return true;
  }
  if ((enhanced || character == 0) && keypad) {
    if (ctrl) pushedScan = ctrlKeypadTable[scanCode - scanKeypadFirst];
    return pushedScan != 0;
  }
  if (alt) {
    if (scanCode >= 0x02 && scanCode <= 0x0D) pushedScan = static_cast<uint8_t>(scanCode + 0x76);
    return scanCode >= 0x02 && scanCode <= 0x35;
  }
  return character != 0 && UnicodeToCp437(character, pushedCharacter);
}

void WinKeyboardStart() {
  const HostSettings& settings = WinSettings();
  if (settings.keyboardGiven && SameKeyword(settings.keyboard, "none")) return;
  if (settings.keyboardGiven) {
    WinReportSettingFailure(SettingText(settingKeyboard, settings.keyboard) +
                            ": the Windows build takes the SysOp's keys from its console only; "
                            "leave it unset, or set it to none");
    MachineExit(dosPathNotFound);
  }
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
  input = handle;
  savedMode = mode;
  // No line editing, no echo, and Ctrl-C a key as on the PC, not an end.
  modeChanged = SetConsoleMode(handle, ENABLE_EXTENDED_FLAGS);
}

void* WinKeyboardHandle() {
  return input;
}

void WinKeyboardPoll(bool inputReady) {
  if (input == nullptr) return;
  uint64_t nowMs = WinSteadyMilliseconds();
  if (!inputReady && nowMs == lastLookMs) return;
  lastLookMs = nowMs;
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return;
    INPUT_RECORD records[32];
    DWORD got = 0;
    if (!ReadConsoleInputW(input, records, 32, &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown) {
        Push(records[i].Event.KeyEvent);
      }
    }
  }
}

void WinKeyboardEnd() {
  if (modeChanged) SetConsoleMode(input, savedMode);
  modeChanged = false;
}
