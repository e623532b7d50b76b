// Output to the caller and the local screen: DoorWrite and its bells, cursor
// positions, attribute codes, the window and its clears, the status line, the
// cursor save, and the time-out end, seen through the ANSI screen model where
// a person would see them.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "serial/uart_driver.h"
#include "support/ansi_screen.h"
#include "support/door_test.h"

namespace {

// Expected sequences are built as esc + "[...", so the tables below hold only the part after the
// escape byte.
const std::string esc = "\x1b";

// COM1 on IRQ 4, the session's defaults, with a remote caller.
void RemoteSession() {
  // Call it after StartCase, which puts the session back to its defaults and so would undo both
  // flags.
  doorSession.localOnly = 0;
  doorSession.echoLocal = 1;
}

// Each call starts from a blank screen, so the result shows only what the given bytes draw. Pass a
// whole capture: text from before a ClearConsole is not on the screen that comes back.
AnsiScreen Rendered(const std::string& bytes) {
  AnsiScreen screen;
  screen.Feed(bytes);
  return screen;
}

AnsiScreen CallerScreen() {
  return Rendered(scripted::LineOutput());
}

AnsiScreen LocalScreen() {
  return Rendered(scripted::Console());
}

class TerminalOutputTest : public OpenPortTest {};

TEST_F(TerminalOutputTest, DoorWriteToBothSides) {
  // A bell is stripped from the local copy only and the caller's line keeps it: "A\aB" goes out
  // whole and shows as "AB". With localOnly set the text reaches the console although echoLocal is
  // off.
  struct Case {
    const char* what;
    bool localOnly, echoLocal, stripBells;
    std::string text;
    bool newline;
    std::string line, console;
  } cases[] = {
      {"remote, mirrored", false, true, false, "Hello", true, "Hello\r\n", "Hello\r\n"},
      {"empty text with line end", false, true, false, "", true, "\r\n", "\r\n"},
      {"empty text alone", false, true, false, "", false, "", ""},
      {"bells kept", false, true, false, "A\aB", false, "A\aB", "A\aB"},
      {"bells stripped locally", false, true, true, "A\aB", false, "A\aB", "AB"},
      {"only bells", false, true, true, "\a\a", false, "\a\a", ""},
      {"only bells, line end", false, true, true, "\a", true, "\a\r\n", "\r\n"},
      {"remote, not mirrored", false, false, false, "X", true, "X\r\n", ""},
      {"local session", true, false, false, "X", true, "", "X\r\n"},
      {"local session, bells stripped", true, false, true, "\aA\aB\a", false, "", "AB"},
  };
  for (const Case& c : cases) {
    StartCase();
    doorSession.localOnly = c.localOnly;
    doorSession.echoLocal = c.echoLocal;
    doorSession.stripBells = c.stripBells;
    scripted::Run([] { ComOpen(); });
    // The console is emptied between ComOpen and the write, so the comparison below covers what
    // DoorWrite itself put there.
    scripted::ClearConsole();
    scripted::Run([&] { DoorWrite(c.text, c.newline); });
    EXPECT_EQ(scripted::LineOutput(), c.line) << c.what;
    EXPECT_EQ(scripted::Console(), c.console) << c.what;
    if (c.localOnly) {
      // ComOpen has run as well by now, so this also holds it to leaving the ports alone in a
      // local session.
      EXPECT_TRUE(scripted::PortWrites().empty()) << c.what;
    }
  }
}

TEST_F(TerminalOutputTest, DoorWriteTakesAtMost255Characters) {
  // The limit counts the text and not the line end: of 300 characters 255 go out, and CR LF still
  // follows, 257 bytes in all.
  RemoteSession();
  ComOpen();
  DoorWrite(std::string(300, 'w'), true);
  EXPECT_EQ(scripted::LineOutput(), std::string(255, 'w') + "\r\n");
  EXPECT_EQ(scripted::Console(), std::string(255, 'w') + "\r\n");
}

// Window-relative positions, neither clipped to the window nor validated; a
// position past a byte's range is held at its end.
TEST_F(TerminalOutputTest, DoorGotoXY) {
  // Column is winLeft + x - 1 and row is winTop + y - 1, with the row sent first. Window 5,3 with
  // position 2,4 gives column 6, row 6. 200 + 100 - 1 = 299 is held at 255, and 0 + 0 - 1 is held
  // at 0 instead of wrapping round to 255.
  struct Case {
    uint8_t winLeft, winTop, x, y;
    std::string sent;
  } cases[] = {
      {1, 1, 1, 1, "[1;1H"}, {1, 1, 0, 0, "[0;0H"},         {1, 1, 80, 24, "[24;80H"},
      {5, 3, 2, 4, "[6;6H"}, {1, 1, 90, 30, "[30;90H"},     {200, 1, 100, 1, "[1;255H"},
      {0, 0, 0, 0, "[0;0H"}, {1, 1, 255, 255, "[255;255H"},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    // The window is set through its fields because DoorWindow sends a cursor position of its own,
    // which would show up in the exact comparison of the output.
    doorSession.winLeft = c.winLeft;
    doorSession.winTop = c.winTop;
    DoorGotoXY(c.x, c.y);
    EXPECT_EQ(scripted::LineOutput(), esc + c.sent) << int(c.x) << "," << int(c.y);
    EXPECT_EQ(scripted::Console(), esc + c.sent) << int(c.x) << "," << int(c.y);
  }
}

TEST_F(TerminalOutputTest, DoorWindowKeepsWithin80By24AndHomes) {
  // Only the right and bottom edges are limited, 100 to 80 and 30 to 24, which keeps row 25 out of
  // the window for the status line. Left and top are stored as given, and the cursor goes to that
  // corner: left 3, top 5 sends "[5;3H".
  struct Case {
    uint8_t left, top, right, bottom;
    uint8_t storedRight, storedBottom;
    std::string sent;
  } cases[] = {
      {1, 1, 100, 30, 80, 24, "[1;1H"},
      {1, 1, 80, 24, 80, 24, "[1;1H"},
      {3, 5, 70, 20, 70, 20, "[5;3H"},
      {1, 1, 80, 12, 80, 12, "[1;1H"},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    DoorWindow(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(doorSession.winLeft, c.left);
    EXPECT_EQ(doorSession.winTop, c.top);
    EXPECT_EQ(doorSession.winRight, c.storedRight);
    EXPECT_EQ(doorSession.winBottom, c.storedBottom);
    EXPECT_EQ(scripted::LineOutput(), esc + c.sent);
  }
}

TEST_F(TerminalOutputTest, AttributeCodes) {
  // The code falls into four bands. Up to 50 it is sent as it is after a reset, 51 to 100 adds
  // bold and sends code - 50, 101 to 150 adds blink and sends code - 100, and from 151 both are
  // set without a reset and code - 150 is sent. So 87 gives 37 and 181 gives 31. The remainder is
  // not checked to be a colour: 255 sends 105.
  struct Case {
    uint8_t code;
    std::string sent;
  } cases[] = {
      {0, "[00;0m"},        {31, "[00;31m"},     {50, "[00;50m"},     {51, "[00;01;1m"},
      {87, "[00;01;37m"},   {100, "[00;01;50m"}, {101, "[00;05;1m"},  {131, "[00;05;31m"},
      {150, "[00;05;50m"},  {151, "[01;05;1m"},  {181, "[01;05;31m"}, {187, "[01;05;37m"},
      {255, "[01;05;105m"},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    DoorAttr(c.code);
    EXPECT_EQ(scripted::LineOutput(), esc + c.sent) << "code " << int(c.code);
  }
}

// What the caller sees: the reset forms start from plain white on black, the
// form above 150 adds to what is in force.
TEST_F(TerminalOutputTest, AttributeCodesAsTheCallerSeesThem) {
  // The foreground is the last digit of the ANSI colour, so 31 reads back as 1. The last three
  // cases start from another attribute: 36 after 87 must lose the bold, 87 after 131 must lose the
  // blink, and 181 after 34 must replace the blue with red.
  struct Case {
    uint8_t before, code;
    uint8_t foreground;
    bool bold, blink;
  } cases[] = {
      {0, 31, 1, false, false},  {0, 87, 7, true, false},   {0, 34, 4, false, false},
      {0, 131, 1, false, true},  {0, 134, 4, false, true},  {0, 187, 7, true, true},
      {87, 36, 6, false, false}, {131, 87, 7, true, false}, {34, 181, 1, true, true},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    DoorAttr(c.before);
    DoorWrite("a", false);
    DoorAttr(c.code);
    DoorWrite("b", false);
    AnsiScreen caller = CallerScreen();
    // The "b" stands in row 1, column 2, behind the "a" that was written in the earlier attribute.
    const AnsiCell& cell = caller.Cell(1, 2);
    EXPECT_EQ(cell.character, 'b');
    EXPECT_EQ(cell.foreground, c.foreground) << int(c.before) << " then " << int(c.code);
    EXPECT_EQ(cell.bold, c.bold) << int(c.before) << " then " << int(c.code);
    EXPECT_EQ(cell.blink, c.blink) << int(c.before) << " then " << int(c.code);
  }
}

TEST_F(TerminalOutputTest, DoorColorSendsTheMonochromeCodeUnlessColourIsSet) {
  RemoteSession();
  // The first argument is the colour code and the second the monochrome one. The line output keeps
  // growing through the test, so the second expectation holds both sequences.
  DoorColor(31, 87);
  EXPECT_EQ(scripted::LineOutput(), esc + "[00;01;37m");
  doorSession.colorDisplay = 1;
  DoorColor(31, 87);
  EXPECT_EQ(scripted::LineOutput(), esc + "[00;01;37m" + esc + "[00;31m");
}

TEST_F(TerminalOutputTest, NumberToText) {
  // Width is a minimum: shorter numbers get leading spaces, the sign counts as a character (-42 in
  // 4 has one space), and a longer number is never cut, so 12345 in 3 keeps its five digits. The
  // last two cases are the ends of the 32-bit range.
  struct Case {
    int32_t value;
    uint8_t width;
    std::string text;
  } cases[] = {
      {0, 0, "0"},
      {42, 0, "42"},
      {-7, 0, "-7"},
      {42, 5, "   42"},
      {-42, 4, " -42"},
      {12345, 3, "12345"},
      {2147483647, 12, "  2147483647"},
      {-2147483647 - 1, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToText(c.value, c.width), c.text) << c.value << " in " << int(c.width);
  }
}

// A clear of the whole screen; in a remote session with a known name the
// SysOp also gets the status line on the 25th line, and the caller only the
// cursor save and restore around it.
TEST_F(TerminalOutputTest, FullClearAndTheStatusLine) {
  // The label takes 17 characters, so with a 39-character name, ", " and a 39-character detail the
  // line would be 97 long. Cut to 79 it keeps the whole name and the first 21 characters of the
  // detail.
  const std::string name39(39, 'N');
  const std::string detail39 = "#" + std::string(38, 'd');
  struct Case {
    const char* what;
    bool localOnly, nameKnown;
    std::string name;
    bool detailKnown;
    std::string detail;
    std::string status;  // empty: none drawn
  } cases[] = {
      {"name and detail", false, true, "Jane Doe", true, "#7", "Current Player : Jane Doe, #7"},
      {"name alone", false, true, "Jane Doe", false, "#7", "Current Player : Jane Doe"},
      {"empty name", false, true, "", false, "", "Current Player : "},
      {"cut to 79", false, true, name39, true, detail39,
       ("Current Player : " + name39 + ", " + detail39).substr(0, 79)},
      {"name not known", false, false, "Jane Doe", true, "#7", ""},
      {"local session", true, true, "Jane Doe", true, "#7", ""},
  };
  for (const Case& c : cases) {
    StartCase();
    doorSession.localOnly = c.localOnly;
    doorSession.echoLocal = !c.localOnly;
    doorSession.userNameKnown = c.nameKnown;
    doorSession.userName = c.name;
    doorSession.userDetailKnown = c.detailKnown;
    doorSession.userDetail = c.detail;
    // Text on row 1 and on row 25 gives the clear something to remove in both places; leftovers of
    // "old status" would show behind a shorter new status line.
    DoorWrite("old text", false);
    DoorGotoXY(10, 25);
    DoorWrite("old status", false);
    DoorClrScr();

    bool drawn = !c.status.empty();
    // The save and restore have nothing between them on the caller's side, because the status text
    // itself goes to the local screen alone.
    std::string callerSees = esc + "[2J" + (drawn ? esc + "[s" + esc + "[u" : "");
    EXPECT_EQ(scripted::LineOutput(),
              c.localOnly ? "" : "old text" + esc + "[25;10Hold status" + callerSees)
        << c.what;
    AnsiScreen local = LocalScreen();
    EXPECT_EQ(local.RowText(1), "") << c.what;
    std::string shown = c.status;
    // RowText gives a row without its trailing blanks, so the status for an empty name, which ends
    // in a space, is trimmed to match. With no status, find_last_not_of returns npos, npos + 1
    // wraps to 0, and the erase leaves the empty string alone.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(local.RowText(25), shown) << c.what;
    EXPECT_EQ(local.CursorRow(), 1) << c.what;
    EXPECT_EQ(local.CursorColumn(), 1) << c.what;
    if (drawn) {
      EXPECT_EQ(doorSession.statusLine, c.status) << c.what;
      EXPECT_LE(doorSession.statusLine.size(), 79u) << c.what;
    }
    if (!c.localOnly) {
      AnsiScreen caller = CallerScreen();
      EXPECT_EQ(caller.Text(), "") << c.what;
      // The caller was on row 25 before the clear and gets no position after it, so row 1 comes
      // from the screen model homing the cursor on "[2J".
      EXPECT_EQ(caller.CursorRow(), 1) << c.what;
    }
  }
}

// A window whose top is not row 1 is cleared line by line from its bottom
// up, each line from the window's left column to the end of the screen line.
TEST_F(TerminalOutputTest, PartialClear) {
  const std::string k = esc + "[K";
  const std::string blanks(77, ' ');
  struct Case {
    const char* what;
    uint8_t left, top, bottom;
    std::string sent;
  } cases[] = {
      {"rows 5 to 10", 1, 5, 10,
       esc + "[10;1H" + k + esc + "[9;1H" + k + esc + "[8;1H" + k + esc + "[7;1H" + k + esc +
           "[6;1H" + k + esc + "[5;1H" + k},
      {"one row from column 3", 3, 2, 2, esc + "[2;3H" + k},
      {"top one below bottom", 1, 5, 4, ""},
      {"top far below bottom", 1, 20, 3, ""},
      {"from row 0: lines 25 and 24 blanked", 1, 0, 24,
       esc + "[24;1H" + blanks + esc + "[23;1H" + blanks + esc + "[22;1H" + k},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    doorSession.winLeft = c.left;
    doorSession.winTop = c.top;
    doorSession.winBottom = c.bottom;
    DoorClrScr();
    const std::string& sent = scripted::LineOutput();
    EXPECT_EQ(sent.substr(0, c.sent.size()), c.sent) << c.what;
    // For top 0 the table holds only the beginning of the output, so the full comparison is left
    // to the other cases.
    if (c.top != 0) {
      EXPECT_EQ(sent, c.sent) << c.what;
    }
    EXPECT_EQ(scripted::Console(), sent) << c.what;
  }
}

TEST_F(TerminalOutputTest, PartialClearAsTheCallerSeesIt) {
  RemoteSession();
  // Each row is filled with its own letter, "b" on row 1 up to "m" on row 12, so a row cleared by
  // mistake can be told apart. This has to come before DoorWindow, since positions are relative to
  // the window.
  for (int row = 1; row <= 12; ++row) {
    DoorGotoXY(1, static_cast<uint8_t>(row));
    DoorWrite(std::string(40, static_cast<char>('a' + row)), false);
  }
  DoorWindow(5, 4, 80, 9);
  DoorClrScr();
  AnsiScreen caller = CallerScreen();
  for (int row = 1; row <= 12; ++row) {
    std::string full(40, static_cast<char>('a' + row));
    bool inWindow = row >= 4 && row <= 9;
    EXPECT_EQ(caller.RowText(row), inWindow ? full.substr(0, 4) : full) << "row " << row;
  }
  // The lines are cleared from the bottom up and "[K" does not move the cursor, so it ends in the
  // window's top left corner without a further position.
  EXPECT_EQ(caller.CursorRow(), 4);
  EXPECT_EQ(caller.CursorColumn(), 5);
}

// The saved position is window-relative, and is put back on the local screen
// both by the console's own restore and by an explicit position.
TEST_F(TerminalOutputTest, SaveAndRestoreCursor) {
  RemoteSession();
  DoorWindow(3, 2, 80, 24);
  DoorGotoXY(8, 4);  // screen row 5, column 10
  SaveCursor();
  EXPECT_EQ(doorSession.savedX, 8);
  EXPECT_EQ(doorSession.savedY, 4);
  EXPECT_EQ(LocalWhereX(), 8);
  EXPECT_EQ(LocalWhereY(), 4);
  // Moves away from the saved place, so that the restore has something to bring back.
  DoorGotoXY(1, 20);
  scripted::ClearConsole();
  RestoreCursor();
  EXPECT_EQ(scripted::Console(), esc + "[u" + esc + "[5;10H");
  // The line output still holds the whole history, so only its last three bytes are compared; the
  // caller's screen needs that history, including the earlier save, to resolve the restore.
  EXPECT_EQ(scripted::LineOutput().substr(scripted::LineOutput().size() - 3), esc + "[u");
  EXPECT_EQ(CallerScreen().CursorRow(), 5);
  EXPECT_EQ(CallerScreen().CursorColumn(), 10);

  // Without the mirror nothing is remembered or positioned locally.
  StartCase();
  doorSession.winLeft = 3;
  doorSession.winTop = 2;
  DoorGotoXY(8, 4);
  SaveCursor();
  // 1 is the value a fresh session holds, so the 8 and 4 of the position just sent were not
  // stored.
  EXPECT_EQ(doorSession.savedX, 1);
  EXPECT_EQ(doorSession.savedY, 1);
  scripted::ClearConsole();
  RestoreCursor();
  EXPECT_EQ(scripted::Console(), esc + "[u");
}

TEST_F(TerminalOutputTest, TimeoutExit) {
  struct Case {
    const char* what;
    bool withBell, carrier, stripBells;
    std::string line;
    int localBells;
    std::string reason;
  } cases[] = {
      {"quiet caller", true, true, false, "\a\r\n", 1, "No input for 2 minutes."},
      {"quiet caller, bells stripped", true, true, true, "\a\r\n", 0, "No input for 2 minutes."},
      {"stalled line, carrier up", false, true, false, "", 0, "No input for 2 minutes."},
      {"carrier lost", false, false, false, "", 0, "Carrier Dropped."},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteSession();
    doorSession.stripBells = c.stripBells;
    // COM1's IRQ 4 arrives as interrupt 0x0C. Its handler is noted before ComOpen replaces it, for
    // the check below that the time-out end puts it back.
    InterruptHandler powerOn = DosGetVector(0x0C);
    scripted::SetCarrierAt(0, c.carrier);
    // TimeoutExit does not return; Run hands back the exit code, which is 0 even for a time-out.
    int exitCode = scripted::Run([&] {
      ComOpen();
      DoorWrite("text", false);
      TimeoutExit(c.withBell);
    });
    EXPECT_EQ(exitCode, 0) << c.what;
    // A byte that can go at once goes without a carrier test.
    EXPECT_EQ(scripted::LineOutput(), "text" + c.line) << c.what;
    AnsiScreen local = LocalScreen();
    // The mirrored "text" must be gone from the local screen, and the message must not have gone
    // to the caller, whose line holds nothing beyond the bell and line end.
    EXPECT_EQ(local.Text(), "Program timeout.  " + c.reason + "\nReturning control to BBS.\n")
        << c.what;
    EXPECT_EQ(local.Bells(), c.localBells) << c.what;
    EXPECT_EQ(DosGetVector(0x0C), powerOn) << c.what;
    // Register 4 of a PC UART is modem control, and 0x0B has DTR, RTS and OUT2 set. DTR is thus
    // still up after the end, so the call is not dropped as control goes back to the BBS.
    EXPECT_EQ(scripted::UartRegister(0, 4), 0x0B) << c.what;
  }
}

}  // namespace
