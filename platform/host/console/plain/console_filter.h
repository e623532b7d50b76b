// What the SysOp's terminal may act on of the console's bytes. The door's
// local output is meant for a PC's ANSI driver, which knows a few CSI
// sequences and nothing else; a Linux terminal obeys far more (a window
// title, the clipboard, mouse reporting, colour queries), and a caller's
// name from a drop file can hold any of it. So of the bytes a screen is
// given, the filter passes what the driver acts on: SGR, CUP and HVP, CUU,
// CUD, CUF and CUB, ED (0, 1, 2), EL, and the cursor's save and restore (CSI s, CSI u),
// each with plain numbers only; it takes in the driver's own mode sets
// (ESC [ = n h, ESC [ = n l) and status reports (DSR) without passing them
// on; and it shows every other escape sequence or control byte as a PC shows
// the byte, as its CP437 glyph (ESC as a left arrow), never as a command.
// BEL, BS, TAB, LF and CR keep their meaning. A sequence may arrive split
// across writes: what is held of it is kept in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/console/plain/console_translate.h"

enum ConsoleFilterState : uint8_t { filterText, filterEscape, filterSequence };

// Longer than any sequence the driver takes: a longer one is shown as text.
constexpr uint8_t consoleFilterHeldMax = 32;

struct ConsoleFilter {
  // The terminal speaks UTF-8: a glyph is its Unicode form, and bytes 80h and
  // up are UTF-8 text. Otherwise a glyph is "?", and so is a byte 80h-9Fh,
  // which an 8-bit terminal would take for a C1 control (9Bh is CSI).
  bool utf8 = false;
  ConsoleFilterState state = filterText;
  uint8_t heldLength = 0;  // ESC and the sequence's bytes so far
  char held[consoleFilterHeldMax] = {};
};

// Appends to shown what the terminal is to be given for bytes.
void FilterConsoleBytes(ConsoleFilter& filter, std::string_view bytes, std::string& shown);

// The door's bytes as a console is given them, appended to shown: translated
// for the terminal, then filtered when filtered (translated holds the
// translation between the two).
void ShowConsoleBytes(ConsoleTranslation& translation, ConsoleFilter& filter, bool filtered,
                      std::string_view bytes, std::string& translated, std::string& shown);

// At the end: a sequence left unfinished is shown as its glyphs.
void EndConsoleFilter(ConsoleFilter& filter, std::string& shown);
