// The test-side ANSI screen model that the other tests read screens with.
#include "support/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiScreenTest, PositionsTextAndClears) {
  AnsiScreen screen;
  screen.Feed("junk\x1B[2J\x1B[3;5HHello\x1B[1;1HTop");
  EXPECT_EQ(screen.RowText(1), "Top");
  EXPECT_EQ(screen.RowText(3), "    Hello");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 4);
  EXPECT_EQ(screen.Text(), "Top\n\n    Hello\n");
}

TEST(AnsiScreenTest, AttributesOfCells) {
  AnsiScreen screen;
  screen.Feed("\x1B[00;01;37mA\x1B[00;05;31mB\x1B[01;05;34mC\x1B[0mD\x1B[00;36;44mE\x1B[mF");
  struct Case {
    int column;
    uint8_t foreground, background;
    bool bold, blink;
  } cases[] = {
      {1, 7, 0, true, false},  {2, 1, 0, false, true},  {3, 4, 0, true, true},
      {4, 7, 0, false, false}, {5, 6, 4, false, false}, {6, 7, 0, false, false},
  };
  for (const Case& c : cases) {
    const AnsiCell& cell = screen.Cell(1, c.column);
    EXPECT_EQ(cell.character, "ABCDEF"[c.column - 1]);
    EXPECT_EQ(cell.foreground, c.foreground) << c.column;
    EXPECT_EQ(cell.background, c.background) << c.column;
    EXPECT_EQ(cell.bold, c.bold) << c.column;
    EXPECT_EQ(cell.blink, c.blink) << c.column;
  }
}

TEST(AnsiScreenTest, ControlsAndSplitSequences) {
  struct Case {
    std::string bytes;
    std::string row1;
    int row, column;
  } cases[] = {
      {"abc\rX", "Xbc", 1, 2},
      {"abc\bX", "abX", 1, 4},
      {"ab\a\acd", "abcd", 1, 5},
      {"a\tb", "a       b", 1, 10},
      {"abcdef\x1B[1;3H\x1B[K", "ab", 1, 3},
      {"\x1B[1;3H\x1B[sxy\x1B[1;10Hz\x1B[uQ", "  Qy     z", 1, 4},
      {"\x1B[2;3H\x1B[1Ax\x1B[2Cy\x1B[3D\x1B[Bz", "  x  y", 2, 5},
      {"\x1B[=7hok", "ok", 1, 3},
  };
  for (const Case& c : cases) {
    for (size_t split = 0; split <= c.bytes.size(); ++split) {
      AnsiScreen screen;
      screen.Feed(c.bytes.substr(0, split));
      screen.Feed(c.bytes.substr(split));
      EXPECT_EQ(screen.RowText(1), c.row1) << testing::PrintToString(c.bytes) << " split " << split;
      EXPECT_EQ(screen.CursorRow(), c.row);
      EXPECT_EQ(screen.CursorColumn(), c.column);
    }
  }
  AnsiScreen bells;
  bells.Feed("\a\a\a");
  EXPECT_EQ(bells.Bells(), 3);
  EXPECT_EQ(bells.CursorColumn(), 1);
}

TEST(AnsiScreenTest, WrapsAfterColumn80AndScrollsAtTheBottom) {
  AnsiScreen screen;
  screen.Feed(std::string(80, 'a') + "b");
  EXPECT_EQ(screen.RowText(1), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(2), "b");
  for (int i = 3; i <= 26; ++i) screen.Feed("\r\nline " + std::to_string(i));
  EXPECT_EQ(screen.RowText(1), "b");  // one row scrolled off
  EXPECT_EQ(screen.RowText(25), "line 26");
  EXPECT_EQ(screen.CursorRow(), 25);
  screen.Feed("\x1B[25;80HZ");  // the last cell: wraps and scrolls
  EXPECT_EQ(screen.RowText(24), "line 26" + std::string(72, ' ') + "Z");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

}  // namespace
