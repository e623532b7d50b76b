// What a Linux terminal is given for the bytes the door writes to a screen:
// its console, or a caller's line marked utf8:. A PC shows its own character
// set, starts white on black and goes back to white on black at every reset
// of the attributes, and its ANSI driver homes the cursor on ESC [2J; a Linux
// terminal needs UTF-8 for the first, explicit colours for the second (its
// own may be black on white) and ESC [H for the third; one that clears to
// its own background rather than the colour in force (no bce) has the
// cleared screen painted over with spaces. Control bytes and
// escape sequences otherwise pass unchanged. A sequence may arrive split
// across writes, so the state is kept in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum ConsoleParseState : uint8_t { consoleText, consoleEscape, consoleSequence };

// How a colour sequence leaves a colour (the text's or the background), as
// far as it has been read.
enum SgrEffect : uint8_t { sgrKept, sgrReset, sgrSet };

// One of the two colours on the terminal: whether its own is in force, and
// whether the one in force is one that the translation added.
struct ColourInForce {
  bool terminalsOwn = true;
  bool added = false;
};

struct ConsoleTranslation {
  bool toUtf8 = false;          // PC characters 80h-FFh as their Unicode forms
  bool homeAfterClear = false;  // ESC [2J followed by ESC [H
  // The PC's colours wherever the terminal's own would show: white on black
  // from the first escape sequence and after every reset.
  bool pcColours = false;
  ConsoleParseState state = consoleText;
  uint8_t parameterLength = 0;  // parameter bytes of the sequence, as far as kept
  char parameters[4] = {};
  // The colour sequence being read: only digits and ";" so far, the number
  // being read, arguments of a 38 or 48 still to skip, its effects.
  bool sgrPlain = true;
  uint16_t sgrNumber = 0;
  uint8_t sgrSkip = 0;
  bool sgrAwaitingMode = false;  // after 38 or 48: 5 or 2 says how many follow
  bool sgrExtendedBackground = false;
  SgrEffect sgrForeground = sgrKept;
  SgrEffect sgrBackground = sgrKept;
  bool pcColoursStarted = false;  // an escape sequence has been shown
  ColourInForce foreground, background;
  bool atLineStart = true;  // nothing shown since the last line feed
  // A terminal without background-colour erase: after ESC [2J every cell of
  // a screen this size is written over with a space in the colours in force,
  // as a terminal with it would have cleared it; the last row's last cell
  // too where that does not scroll. 0: the terminal clears so itself.
  uint16_t paintColumns = 0;
  uint16_t paintRows = 0;
  bool paintLastCell = false;
};

// Appends to shown what the terminal is to be given for bytes.
void TranslateConsoleBytes(ConsoleTranslation& translation, std::string_view bytes,
                           std::string& shown);

// At the end: appends what gives the terminal its own colours back where the
// translation added the PC's.
void EndConsoleColours(ConsoleTranslation& translation, std::string& shown);
