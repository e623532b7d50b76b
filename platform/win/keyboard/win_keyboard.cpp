// The console's key events, read without waiting; what each means to the
// BIOS is decided in plain/.
#include "platform/win/keyboard/win_keyboard.h"

#include <windows.h>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/keyboard/plain/classic_key.h"
#include "platform/win/settings/win_settings.h"

namespace {

// Start switches the console's mode and keeps its handle here; without a console the handle stays
// null and a poll returns at once. Each poll empties the console's event queue, and the key
// presses that ClassicKey accepts go to the board's key buffer. End puts back the mode Start
// found, and does nothing if Start changed none. Probe chooses the source by the same tests but
// leaves the console and this state alone.
HANDLE input = nullptr;
DWORD savedMode = 0;
bool modeChanged = false;
// All ones is no time the clock will reach, so the first poll always looks.
uint64_t lastLookMs = ~0ull;

void Push(const KEY_EVENT_RECORD& record) {
  DWORD state = record.dwControlKeyState;
  ConsoleKeyEvent event;
  event.scanCode = record.wVirtualScanCode;
  event.character = record.uChar.UnicodeChar;
  event.enhanced = (state & ENHANCED_KEY) != 0;
  event.shift = (state & SHIFT_PRESSED) != 0;
  event.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  event.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  PcKey key;
  if (!ClassicKey(event, key)) return;
  // A held key may come as one record with a count: 3 pushes the key three times, and 0 still
  // pushes it once.
  for (WORD repeat = 0; repeat < (record.wRepeatCount > 0 ? record.wRepeatCount : 1); ++repeat) {
    pc::PushKey(key.character, key.scanCode);
  }
  NoteSomethingNew(idleWatch);
}

// The console's input, when standard input is one.
HANDLE ConsoleInput(DWORD& mode) {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  // GetConsoleMode fails on a file or a pipe, which is how redirected input is told from a
  // console.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

std::string PathRefused(const HostSettings& settings) {
  return SettingText(settingKeyboard, settings.keyboard) +
         ": the Windows build takes the SysOp's keys from its console only; "
         "leave it unset, or set it to none";
}

}  // namespace

bool WinKeyboardProbe(std::string& description, std::string& failure) {
  const HostSettings& settings = WinSettings();
  DWORD mode = 0;
  if (settings.keyboardGiven && SameKeyword(settings.keyboard, "none")) {
    description = "none";
  } else if (settings.keyboardGiven) {
    failure = PathRefused(settings);
    return false;
  } else {
    description =
        ConsoleInput(mode) != nullptr ? "the console's keys" : "none: standard input is no console";
  }
  return true;
}

void WinKeyboardStart() {
  const HostSettings& settings = WinSettings();
  if (settings.keyboardGiven && SameKeyword(settings.keyboard, "none")) return;
  if (settings.keyboardGiven) {
    WinReportSettingFailure(PathRefused(settings));
    MachineExit(dosPathNotFound);
  }
  DWORD mode = 0;
  HANDLE handle = ConsoleInput(mode);
  if (handle == nullptr) return;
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
    // ReadConsoleInputW blocks on an empty queue, so the count is asked before each read. With 40
    // events waiting, the rounds read 32, then 8, then find 0 and return.
    if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return;
    INPUT_RECORD records[32];
    DWORD got = 0;
    if (!ReadConsoleInputW(input, records, 32, &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) {
      // Releases, mouse and resize events are dropped here, but reading them matters: left queued,
      // they would keep the handle signalled and end each wait on it at once.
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
