// The cursor of the local 80x25 screen, kept from the bytes the console is
// given, as a PC's ANSI driver moves it: text advances and wraps at once
// after column 80, LF on the last row scrolls, ESC [2J clears and homes.
// A sequence may arrive split across writes, so the parser keeps its state
// in the record between calls.
#include <cstdint>
#include <string_view>

#include "platform/pc/devices.h"

namespace pc {
namespace {

constexpr uint8_t screenRows = 25;
constexpr uint8_t screenColumns = 80;
constexpr int maxParameters = 4;
constexpr uint16_t maxParameter = 999;

enum ParseState : uint8_t { plainText, afterEscape, inSequence };

struct ConsoleCursor {
  uint8_t row = 0;  // 0-based
  uint8_t column = 0;
  uint8_t savedRow = 0;
  uint8_t savedColumn = 0;
  ParseState state = plainText;
  int parameterCount = 0;  // parameters begun so far
  uint16_t parameter[maxParameters] = {};
};

constinit ConsoleCursor cursor;

uint8_t Clamp(int value, int low, int high) {
  return static_cast<uint8_t>(value < low ? low : value > high ? high : value);
}

// A missing or zero parameter counts as 1.
int ParameterOrOne(int index) {
  if (index >= cursor.parameterCount || cursor.parameter[index] == 0) return 1;
  return cursor.parameter[index];
}

void LineFeed() {
  if (cursor.row < screenRows - 1) ++cursor.row;  // on the last row the screen scrolls
}

void Advance() {
  if (++cursor.column < screenColumns) return;
  cursor.column = 0;
  LineFeed();
}

void WriteByte(uint8_t byte) {
  switch (byte) {
    case '\r':
      cursor.column = 0;
      break;
    case '\n':
      LineFeed();
      break;
    case '\b':
      if (cursor.column > 0) --cursor.column;
      break;
    case '\t':  // DOS writes spaces up to the next multiple of 8
      do {
        Advance();
      } while (cursor.column % 8 != 0);
      break;
    case '\a':
      break;
    default:
      Advance();
      break;
  }
}

void Execute(uint8_t final) {
  int n = ParameterOrOne(0);
  switch (final) {
    case 'H':
    case 'f':
      cursor.row = Clamp(ParameterOrOne(0), 1, screenRows) - 1;
      cursor.column = Clamp(ParameterOrOne(1), 1, screenColumns) - 1;
      break;
    case 'J':
      if (cursor.parameterCount > 0 && cursor.parameter[0] == 2) cursor.row = cursor.column = 0;
      break;
    case 'A':
      cursor.row = Clamp(cursor.row - n, 0, screenRows - 1);
      break;
    case 'B':
      cursor.row = Clamp(cursor.row + n, 0, screenRows - 1);
      break;
    case 'C':
      cursor.column = Clamp(cursor.column + n, 0, screenColumns - 1);
      break;
    case 'D':
      cursor.column = Clamp(cursor.column - n, 0, screenColumns - 1);
      break;
    case 's':
      cursor.savedRow = cursor.row;
      cursor.savedColumn = cursor.column;
      break;
    case 'u':
      cursor.row = cursor.savedRow;
      cursor.column = cursor.savedColumn;
      break;
    default:  // K, m and the rest leave the cursor where it is
      break;
  }
}

void SequenceByte(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (cursor.parameterCount == 0) cursor.parameterCount = 1;
    uint16_t& p = cursor.parameter[cursor.parameterCount - 1];
    p = static_cast<uint16_t>(p * 10 + (byte - '0'));
    if (p > maxParameter) p = maxParameter;
  } else if (byte == ';') {
    if (cursor.parameterCount == 0) cursor.parameterCount = 1;
    if (cursor.parameterCount < maxParameters) ++cursor.parameterCount;
  } else if (byte == '?' || byte == '=') {
    // private-mode markers (ESC [=7h and the like): nothing to do with the cursor
  } else if (byte >= 0x40 && byte <= 0x7E) {
    Execute(byte);
    cursor.state = plainText;
  } else {
    cursor.state = plainText;  // not a sequence after all: the byte is text
    WriteByte(byte);
  }
}

void TrackByte(uint8_t byte) {
  switch (cursor.state) {
    case plainText:
      if (byte == 0x1B) {
        cursor.state = afterEscape;
      } else {
        WriteByte(byte);
      }
      break;
    case afterEscape:
      if (byte == '[') {
        cursor.state = inSequence;
        cursor.parameterCount = 0;
        for (uint16_t& p : cursor.parameter) p = 0;
      } else {
        cursor.state = plainText;
        TrackByte(byte);
      }
      break;
    case inSequence:
      SequenceByte(byte);
      break;
  }
}

}  // namespace

void ResetConsoleCursor() {
  cursor = ConsoleCursor{};
}

void SetCursor(uint8_t row, uint8_t column) {
  cursor.row = Clamp(row, 0, screenRows - 1);
  cursor.column = Clamp(column, 0, screenColumns - 1);
}

void FollowConsole(std::string_view bytes) {
  for (char c : bytes) TrackByte(static_cast<uint8_t>(c));
}

uint8_t ConsoleCursorRow() {
  return cursor.row;
}

uint8_t ConsoleCursorColumn() {
  return cursor.column;
}

}  // namespace pc
