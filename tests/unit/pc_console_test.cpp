// The local console's cursor as the platform keeps it from what the console
// is given: the position the BIOS video service reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/board.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

// Feeds text and escape sequences to the console and checks the cursor position tracked from them.
// Each case starts from a reset console, and its writes go out one at a time, so the tracker must
// carry an unfinished sequence from one write to the next.
TEST(ConsoleCursorTest, FollowsTextAndSequences) {
  std::string row80(80, '=');
  // Sequences count from 1 and clamp to the 80 by 25 screen, so 99;200 ends at 24, 79. A character
  // in column 79 wraps at once, and on the bottom row the cursor stays on row 24.
  struct Case {
    std::vector<std::string> writes;  // one ConsoleWrite each
    int row, column;                  // 0-based
  } cases[] = {
      {{"abc"}, 0, 3},
      {{row80}, 1, 0},
      {{"\x1B[25;1H", std::string(79, 's')}, 24, 79},
      {{"\x1B[10;20H"}, 9, 19},
      {{"\x1B[1", "0;2", "0H"}, 9, 19},
      {{"\x1B", "[", "3", ";", "4", "H"}, 2, 3},
      {{"\x1B[10;20H\x1B[H"}, 0, 0},
      {{"\x1B[7H"}, 6, 0},
      {{"\x1B[0;0H"}, 0, 0},
      {{"\x1B[99;200H"}, 24, 79},
      {{"ab\r"}, 0, 0},
      {{"ab\n"}, 1, 2},
      {{"ab\r\n"}, 1, 0},
      {{"ab\b"}, 0, 1},
      {{"\b"}, 0, 0},
      {{"a\a"}, 0, 1},
      {{"a\t"}, 0, 8},
      {{"\x1B[25;5H\n"}, 24, 4},
      {{"\x1B[25;80Hx"}, 24, 0},
      {{"\x1B[5;5Hxy\x1B[2J"}, 0, 0},
      {{"\x1B[5;5H\x1B[J"}, 4, 4},
      {{"\x1B[3;4H\x1B[s\x1B[10;10Hxx\x1B[u"}, 2, 3},
      {{"\x1B[3;4H\x1B[", "s\x1B[10;10H\x1B[", "u"}, 2, 3},
      {{"\x1B[5;5H\x1B[K\x1B[00;01;37m\x1B[01;05;105m"}, 4, 4},
      {{"\x1B[5;5H\x1B[2A\x1B[3C"}, 2, 7},
      {{"\x1B[=7h"}, 0, 0},
      {{"\x1Bx"}, 0, 1},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    for (const std::string& w : c.writes) ConsoleWrite(w);
    EXPECT_EQ(pc::CursorRow(), c.row) << testing::PrintToString(c.writes);
    EXPECT_EQ(pc::CursorColumn(), c.column) << testing::PrintToString(c.writes);
  }
}

// Had the reset kept the pending 12;4, the H would complete it and move to row 11, column 3. It
// prints as a letter instead.
TEST(ConsoleCursorTest, ResetHomesAndForgetsAHalfSequence) {
  scripted::Reset();
  ConsoleWrite("\x1B[12;4");
  scripted::Reset();
  ConsoleWrite("H");
  EXPECT_EQ(pc::CursorRow(), 0);
  EXPECT_EQ(pc::CursorColumn(), 1);
}

}  // namespace
