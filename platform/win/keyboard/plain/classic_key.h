// A Windows console's key event as the PC's BIOS gives the key to a classic
// read (interrupt 16h, function 00h). The event already holds what the
// keyboard sent, its scan code (wVirtualScanCode) and the shift state, so
// only the BIOS's own rule is left: a function key, or a letter or digit
// with Alt, gives character 0 and its code for the shift state; a gray key
// gives character 0 (E0h on the extended read); a key that only the
// extended read returns (F11, F12, Ctrl-Up, Alt-Left, ...) is dropped.
#pragma once

#include <cstdint>

#include "platform/host/keyboard/plain/key_decoder.h"

struct ConsoleKeyEvent {
  uint16_t scanCode = 0;
  uint32_t character = 0;  // the event's UTF-16 character, 0 for none
  bool enhanced = false;   // one of the gray keys a PC/AT keyboard lacked
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// True with the key to push; false for a key the classic read drops (a
// shift key alone among them).
bool ClassicKey(const ConsoleKeyEvent& event, PcKey& key);
