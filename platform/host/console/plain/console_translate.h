// What the local terminal is given for the bytes the door writes to its
// console. A PC shows its own character set and its ANSI driver homes the
// cursor on ESC [2J; a Linux terminal needs UTF-8 for the one and ESC [H for
// the other. Control bytes and escape sequences pass unchanged. A sequence
// may arrive split across writes, so the state is kept in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum ConsoleParseState : uint8_t { consoleText, consoleEscape, consoleSequence };

struct ConsoleTranslation {
  bool toUtf8 = false;          // PC characters 80h-FFh as their Unicode forms
  bool homeAfterClear = false;  // ESC [2J followed by ESC [H
  ConsoleParseState state = consoleText;
  uint8_t parameterLength = 0;  // parameter bytes of the sequence, as far as kept
  char parameters[4] = {};
};

// Appends to shown what the terminal is to be given for bytes.
void TranslateConsoleBytes(ConsoleTranslation& translation, std::string_view bytes,
                           std::string& shown);
