// The door window, its clear, and the SysOp's status line.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/terminal/terminal_internal.h"
#include "doorkit/util.h"
#include "platform/platform.h"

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
