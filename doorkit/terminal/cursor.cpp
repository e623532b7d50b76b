// The cursor: moves on both screens and the save around the status line; the
// local cursor alone, read and set through the BIOS video service (interrupt
// 10h, page 0, 0-based row and column) or moved by a sequence to the local
// console only; and the numbers as the sequences and the screens write them.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/terminal/terminal_internal.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- the local screen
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

// ---------------------------------------------------------------- both screens
uint8_t ScreenByte(int value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}

std::string CursorSequence(uint8_t x, uint8_t y) {
  uint8_t row = ScreenByte(doorSession.winTop + y - 1);
  uint8_t column = ScreenByte(doorSession.winLeft + x - 1);
  return "\x1b[" + NumberToText(row, 0) + ";" + NumberToText(column, 0) + "H";
}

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
