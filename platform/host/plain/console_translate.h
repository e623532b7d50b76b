// What a Linux terminal is given for the bytes the door writes to a screen:
// its console, or a caller's line marked utf8:. A PC shows its own character
// set, starts white on black and goes back to black at every reset of the
// attributes, and its ANSI driver homes the cursor on ESC [2J; a Linux
// terminal needs UTF-8 for the first, an explicit black background for the
// second (its own may be white) and ESC [H for the third. Control bytes and
// escape sequences otherwise pass unchanged. A sequence may arrive split
// across writes, so the state is kept in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum ConsoleParseState : uint8_t { consoleText, consoleEscape, consoleSequence };

// How a colour sequence leaves the background, as far as it has been read.
enum SgrBackground : uint8_t { sgrBackgroundKept, sgrBackgroundReset, sgrBackgroundSet };

struct ConsoleTranslation {
  bool toUtf8 = false;           // PC characters 80h-FFh as their Unicode forms
  bool homeAfterClear = false;   // ESC [2J followed by ESC [H
  bool blackBackground = false;  // every colour sequence leaves a black background
  ConsoleParseState state = consoleText;
  uint8_t parameterLength = 0;  // parameter bytes of the sequence, as far as kept
  char parameters[4] = {};
  // The colour sequence being read: only digits and ";" so far, the number
  // being read, arguments of a 38 or 48 still to skip, its background.
  bool sgrPlain = true;
  uint16_t sgrNumber = 0;
  uint8_t sgrSkip = 0;
  bool sgrAwaitingMode = false;  // after 38 or 48: 5 or 2 says how many follow
  SgrBackground sgrBackground = sgrBackgroundKept;
  bool backgroundDefault = true;  // the terminal's own background is in force
  bool atLineStart = true;        // nothing shown since the last line feed
};

// Appends to shown what the terminal is to be given for bytes.
void TranslateConsoleBytes(ConsoleTranslation& translation, std::string_view bytes,
                           std::string& shown);
