// What the SysOp's terminal is let act on: the PC ANSI driver's repertoire
// passes, the driver's own modes and status queries are taken in, anything
// else a terminal would obey is shown as the PC shows its bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/console/plain/console_filter.h"

namespace {

std::string Filter(ConsoleFilter& filter, const std::string& bytes) {
  std::string shown;
  FilterConsoleBytes(filter, bytes, shown);
  return shown;
}

const std::string leftArrow = "\xE2\x86\x90";  // ESC's glyph

TEST(HostConsoleFilter, TheDriversRepertoirePassesTheRestIsShown) {
  struct Case {
    std::string what, bytes, shown;
  } cases[] = {
      {"text, the kept controls and UTF-8", "Hi\r\n\a\b\t\xE2\x96\x88", "Hi\r\n\a\b\t\xE2\x96\x88"},
      {"SGR, CUP, HVP, the moves, ED, EL, save and restore",
       "\x1B[0;1;31;40m\x1B[m\x1B[24;1H\x1B[5;5f\x1B[A\x1B[2B\x1B[10C\x1B[D\x1B[2J\x1B[K\x1B[s\x1B["
       "u",
       "\x1B[0;1;31;40m\x1B[m\x1B[24;1H\x1B[5;5f\x1B[A\x1B[2B\x1B[10C\x1B[D\x1B[2J\x1B[K\x1B[s\x1B["
       "u"},
      {"the driver's modes and DSR taken in", "a\x1B[=7h\x1B[=1l\x1B[6n\x1B[5nb", "ab"},
      {"OSC: a window title", "\x1B]2;owned\a", leftArrow + "]2;owned\a"},
      {"OSC 52: the clipboard, ended by ST", "\x1B]52;c;aGk=\x1B\\",
       leftArrow + "]52;c;aGk=" + leftArrow + "\\"},
      {"DCS", "\x1BP1$qm\x1B\\", leftArrow + "P1$qm" + leftArrow + "\\"},
      {"private modes: mouse reporting, the cursor", "\x1B[?1000h\x1B[?25l",
       leftArrow + "[?1000h" + leftArrow + "[?25l"},
      {"other CSI: scroll region, insert lines, a DEC mode set", "\x1B[1;5r\x1B[3L\x1B[4h",
       leftArrow + "[1;5r" + leftArrow + "[3L" + leftArrow + "[4h"},
      {"an intermediate byte", "\x1B[2 q", leftArrow + "[2 q"},
      {"ED 3, which erases a terminal's scrollback, and ED with two numbers",
       "\x1B[J\x1B[0J\x1B[1J\x1B[3J\x1B[2;2J",
       "\x1B[J\x1B[0J\x1B[1J" + leftArrow + "[3J" + leftArrow + "[2;2J"},
      {"ESC 7, ESC c: not CSI",
       "\x1B"
       "7\x1B"
       "c",
       leftArrow + "7" + leftArrow + "c"},
      {"control bytes as their glyphs", std::string("\x01\x0E\x0F\x1A\x7F\x00", 6),
       "\xE2\x98\xBA\xE2\x99\xAB\xE2\x98\xBC\xE2\x86\x92\xE2\x8C\x82 "},
      {"a sequence broken by a control byte",
       "\x1B[2\x0E"
       "A",
       leftArrow + "[2\xE2\x99\xAB"
                   "A"},
      {"broken by the next ESC", "\x1B[2\x1B[2J", leftArrow + "[2\x1B[2J"},
      {"a double ESC", "\x1B\x1B[m", leftArrow + "\x1B[m"},
      {"parameters past what is held", "\x1B[" + std::string(40, '1') + "m",
       leftArrow + "[" + std::string(40, '1') + "m"},
  };
  for (const Case& c : cases) {
    ConsoleFilter filter;
    filter.utf8 = true;
    std::string shown = Filter(filter, c.bytes);
    EndConsoleFilter(filter, shown);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// A terminal that is no UTF-8 one has no glyph for a control byte, and may
// take a byte 80h-9Fh for a C1 control: each becomes "?".
TEST(HostConsoleFilter, WithoutUtf8AControlIsAQuestionMark) {
  ConsoleFilter filter;
  std::string shown = Filter(filter,
                             "\x1B]0;t\a\x9B"
                             "6n\x9D\x01\x82\xDB\x1B[1m");
  EXPECT_EQ(shown, "?]0;t\a?6n???\xDB\x1B[1m");
}

// The door's writes may cut a sequence anywhere; the terminal is given the
// same, and an unfinished sequence at the end is shown, not lost.
TEST(HostConsoleFilter, SequenceSplitAcrossWrites) {
  const std::string bytes = "\x1B[1;1H\x1B]2;x\a\x1B[=7h\x1B[?9h\x1B[0;31mA\x1B[6n\x1B[2J\x1B[";
  ConsoleFilter whole;
  whole.utf8 = true;
  std::string expected = Filter(whole, bytes);
  EndConsoleFilter(whole, expected);
  EXPECT_EQ(expected.substr(expected.size() - 4), leftArrow + "[");
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    ConsoleFilter filter;
    filter.utf8 = true;
    std::string shown = Filter(filter, bytes.substr(0, cut));
    shown += Filter(filter, bytes.substr(cut));
    EndConsoleFilter(filter, shown);
    EXPECT_EQ(shown, expected) << "cut at " << cut;
  }
}

}  // namespace
