// Cursor moves on both screens, and the cursor save around the status line.
#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/terminal/terminal_internal.h"
#include "platform/platform.h"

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
