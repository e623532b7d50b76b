// The terminal's output: text to the caller mirrored on the local screen,
// the attribute codes, the cursor on both screens or on the local one, and
// the door window with the SysOp's status line. Every byte to the caller
// goes through DoorWrite and the UART driver.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

// A screen coordinate or line count held in a byte. No call of the door goes
// outside 0-255; a value that would is held at the nearer end, so a sequence
// still names a real position and a count never wraps round to a large one.
uint8_t ScreenByte(int value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}

// ESC "[" row ";" column "H" for a window-relative position.
std::string CursorSequence(uint8_t x, uint8_t y) {
  uint8_t row = ScreenByte(doorSession.winTop + y - 1);
  uint8_t column = ScreenByte(doorSession.winLeft + x - 1);
  return "\x1b[" + NumberToText(row, 0) + ";" + NumberToText(column, 0) + "H";
}

}  // namespace

// ---------------------------------------------------------------- writing
// DoorWrite: the one path of text to the caller, mirrored locally.

namespace {

constexpr char bell = '\x07';

void SendToCaller(std::string_view text, bool newline) {
  for (char c : text) ComSendByte(static_cast<uint8_t>(c));
  if (newline) {
    ComSendByte('\r');
    ComSendByte('\n');
  }
}

// The bells are taken out of the local copy only: the caller always hears them.
void ShowLocally(std::string_view text, bool newline) {
  std::string shown(text);
  if (doorSession.stripBells) std::erase(shown, bell);
  ConsoleWrite(shown);
  ConsoleFlush();
  if (newline) {
    ConsoleWrite("\r\n");
    ConsoleFlush();
  }
}

}  // namespace

void DoorWrite(std::string_view text, bool newline) {
  std::string counted = Cut(text, doorTextMax);
  if (!doorSession.localOnly) SendToCaller(counted, newline);
  if (doorSession.localOnly || doorSession.echoLocal) ShowLocally(counted, newline);
}

// ---------------------------------------------------------------- colour
// Attribute codes: one byte that picks an ANSI attribute form and its number.

namespace {

// The forms for codes above `above`, tested from the top; what they send is
// the prefix and the code less `above`. The first has no reset, so earlier
// attributes stay in force.
struct AttrForm {
  uint8_t above;
  const char* prefix;
};

constexpr AttrForm attrFormTable[] = {
    {150, "\x1b[01;05;"},  // bold and blink
    {100, "\x1b[00;05;"},  // reset, blink
    {50, "\x1b[00;01;"},   // reset, bold
};
static_assert(sizeof(attrFormTable) / sizeof(attrFormTable[0]) == 3);

constexpr const char* resetPrefix = "\x1b[00;";  // codes 0 to 50, sent as they are

}  // namespace

void DoorColor(uint8_t colorCode, uint8_t monoCode) {
  DoorAttr(doorSession.colorDisplay ? colorCode : monoCode);
}

void DoorAttr(uint8_t code) {
  std::string sequence = resetPrefix + NumberToText(code, 0);
  for (const AttrForm& form : attrFormTable) {
    if (code > form.above) {
      sequence = form.prefix + NumberToText(code - form.above, 0);
      break;
    }
  }
  DoorWrite(sequence + "m", false);
}

// ---------------------------------------------------------------- the local cursor
// The local cursor alone, read and set through the BIOS video service
// (interrupt 10h, page 0, 0-based row and column) or moved by a sequence to
// the local console only.
namespace {

constexpr uint8_t biosVideo = 0x10;
constexpr uint8_t videoSetCursor = 0x02;
constexpr uint8_t videoReadCursor = 0x03;
constexpr uint8_t statusRow = 24;  // 0-based: the 25th line

// AH the service, BH display page 0; the other registers keep their values.
void CallVideo(uint8_t service) {
  BiosRegs& regs = doorSession.biosRegs;
  regs.ax = static_cast<uint16_t>(service << 8 | (regs.ax & 0x00FF));
  regs.bx = static_cast<uint16_t>(regs.bx & 0x00FF);
  BiosCall(biosVideo, regs);
}

// DH row, DL column.
void ReadLocalCursor(uint8_t& row, uint8_t& column) {
  CallVideo(videoReadCursor);
  row = static_cast<uint8_t>(doorSession.biosRegs.dx >> 8);
  column = static_cast<uint8_t>(doorSession.biosRegs.dx & 0x00FF);
}

}  // namespace

uint8_t LocalWhereX() {
  uint8_t row, column;
  ReadLocalCursor(row, column);
  return ScreenByte(column + 2 - doorSession.winLeft);
}

uint8_t LocalWhereY() {
  uint8_t row, column;
  ReadLocalCursor(row, column);
  return ScreenByte(row + 2 - doorSession.winTop);
}

void LocalGotoXY(uint8_t x, uint8_t y) {
  ConsoleWrite(CursorSequence(x, y));
  ConsoleFlush();
}

void CursorToStatusRow() {
  doorSession.biosRegs.dx = static_cast<uint16_t>(statusRow << 8 | 0);
  CallVideo(videoSetCursor);
}

// ---------------------------------------------------------------- the cursor on both screens
// Moves on both screens, and the save around the status line.
void DoorGotoXY(uint8_t x, uint8_t y) {
  DoorWrite(CursorSequence(x, y), false);
}

// The console's ANSI driver keeps a saved position of its own; the explicit
// copy lets RestoreCursor put the local cursor back through the BIOS as well.
void SaveCursor() {
  DoorWrite("\x1b[s", false);
  if (doorSession.echoLocal) {
    doorSession.savedX = LocalWhereX();
    doorSession.savedY = LocalWhereY();
  }
}

void RestoreCursor() {
  DoorWrite("\x1b[u", false);
  if (doorSession.echoLocal) LocalGotoXY(doorSession.savedX, doorSession.savedY);
}

// ---------------------------------------------------------------- numbers
std::string NumberToText(int32_t value, uint8_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// ---------------------------------------------------------------- the screen
// The door window, its clear, and the SysOp's status line.

namespace {

constexpr uint8_t screenColumns = 80;
constexpr uint8_t windowRows = 24;  // the 25th line is the status line's
// Window lines from the 24th on are overwritten with blanks rather than
// cleared to the end of the line; only a window from row 0 has them.
constexpr uint8_t firstBlankedRow = 24;
constexpr size_t blankedLineWidth = 77;

// Shown on the local screen only; the caller sees just the cursor save and
// restore around it.
void ShowStatusLine() {
  SaveCursor();
  CursorToStatusRow();
  std::string line = "Current Player : " + doorSession.userName;
  if (doorSession.userDetailKnown) line += ", " + doorSession.userDetail;
  doorSession.statusLine = Cut(line, statusLineMax);
  ConsoleWrite(doorSession.statusLine);
  ConsoleFlush();
  RestoreCursor();
}

// From the bottom of the window up, each line from the window's left column
// to the end of the screen line; the cursor ends on the window's first line.
void ClearWindowLines() {
  uint8_t lines = ScreenByte(doorSession.winBottom - doorSession.winTop + 1);
  for (int i = lines; i >= 1; --i) {
    DoorGotoXY(1, static_cast<uint8_t>(i));
    if (i < firstBlankedRow) {
      DoorWrite("\x1b[K", false);
    } else {
      DoorWrite(std::string(blankedLineWidth, ' '), false);
    }
  }
}

}  // namespace

void DoorWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  doorSession.winLeft = left;
  doorSession.winTop = top;
  doorSession.winRight = static_cast<uint8_t>(MinWord(screenColumns, right));
  doorSession.winBottom = static_cast<uint8_t>(MinWord(windowRows, bottom));
  DoorGotoXY(1, 1);
}

// A window that starts on the first row is taken as the whole screen,
// whatever its other edges.
void DoorClrScr() {
  if (doorSession.winTop != 1) {
    ClearWindowLines();
    return;
  }
  DoorWrite("\x1b[2J", false);
  if (!doorSession.userNameKnown || doorSession.localOnly) return;
  ShowStatusLine();
}
