// The console's bytes as a Linux terminal is given them: CP437 as UTF-8 on a
// UTF-8 terminal, the PC's home after a full clear, a black background under
// every colour, everything else as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/console/plain/console_translate.h"

namespace {

std::string Translate(ConsoleTranslation& translation, const std::string& bytes) {
  std::string shown;
  TranslateConsoleBytes(translation, bytes, shown);
  return shown;
}

ConsoleTranslation Utf8Terminal() {
  ConsoleTranslation translation;
  translation.toUtf8 = true;
  translation.homeAfterClear = true;
  return translation;
}

TEST(HostConsoleTranslate, Utf8TerminalSeesPcCharactersAndHomesAfterClear) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"  \xDB\xDB", "  \xE2\x96\x88\xE2\x96\x88"},
      {"Caf\x82 \xC9\xCD\xBB", "Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\r\n\a\b\t\x01\x7F", "\r\n\a\b\t\x01\x7F"},
      {"\x1B[00;05;31m\xDB", "\x1B[00;05;31m\xE2\x96\x88"},
      {"\x1B[24;1H\x1B[K\x1B[s\x1B[u", "\x1B[24;1H\x1B[K\x1B[s\x1B[u"},
      {"\x1B[2J", "\x1B[2J\x1B[H"},
      {"A\x1B[2JB", "A\x1B[2J\x1B[HB"},
      {"\x1B[J\x1B[0J\x1B[1J\x1B[12J\x1B[22J\x1B[2K",
       "\x1B[J\x1B[0J\x1B[1J\x1B[12J\x1B[22J\x1B[2K"},
      {"\x1B[?2J", "\x1B[?2J"},
      {"\x1B"
       "7\x1B"
       "8",
       "\x1B"
       "7\x1B"
       "8"},                                     // ESC 7 and ESC 8: not CSI
      {"\x1B[2\xDB", "\x1B[2\xE2\x96\x88"},      // a sequence broken by text
      {"\x1B[2\x1B[2J", "\x1B[2\x1B[2J\x1B[H"},  // broken by the next ESC
      {"\x1B\xDB", "\x1B\xE2\x96\x88"},
  };
  for (const Case& c : cases) {
    ConsoleTranslation translation = Utf8Terminal();
    EXPECT_EQ(Translate(translation, c.bytes), c.shown);
    EXPECT_EQ(translation.state, consoleText);
  }
}

// The door's writes may cut a sequence anywhere; what the terminal is shown
// is the same.
// A terminal without background-colour erase: a full clear is painted over
// with spaces, a row at a time, the last cell left where writing it would
// scroll; no other erase is, and the cursor is home as after the clear.
TEST(HostConsoleTranslate, ClearPaintedWhereTheTerminalLacksBce) {
  struct Case {
    bool lastCell;
    std::string bytes, shown;
  } cases[] = {
      {true, "A\x1B[2JB", "A\x1B[2J\x1B[1;1H    \x1B[2;1H    \x1B[3;1H    \x1B[HB"},
      {false, "\x1B[2J", "\x1B[2J\x1B[1;1H    \x1B[2;1H    \x1B[3;1H   \x1B[H"},
      {true, "\x1B[K\x1B[J\x1B[1J\x1B[22J", "\x1B[K\x1B[J\x1B[1J\x1B[22J"},
  };
  for (const Case& c : cases) {
    ConsoleTranslation translation = Utf8Terminal();
    translation.paintColumns = 4;
    translation.paintRows = 3;
    translation.paintLastCell = c.lastCell;
    EXPECT_EQ(Translate(translation, c.bytes), c.shown) << testing::PrintToString(c.bytes);
  }
}

TEST(HostConsoleTranslate, SequenceSplitAcrossWrites) {
  const std::string bytes = "\x1B[1;1H\x1B[2J\x1B[00;31m\xDB\xB0\x1B[2J";
  const std::string whole = [&] {
    ConsoleTranslation translation = Utf8Terminal();
    return Translate(translation, bytes);
  }();
  EXPECT_EQ(whole, "\x1B[1;1H\x1B[2J\x1B[H\x1B[00;31m\xE2\x96\x88\xE2\x96\x91\x1B[2J\x1B[H");
  ConsoleTranslation translation = Utf8Terminal();
  std::string pieces;
  for (char c : bytes) pieces += Translate(translation, std::string(1, c));
  EXPECT_EQ(pieces, whole);
}

TEST(HostConsoleTranslate, FileOrOtherTerminalGetsTheBytesAsTheyAre) {
  const std::string bytes = "\x1B[2J\xDB\xB3\x82\r\n";
  ConsoleTranslation file;
  EXPECT_EQ(Translate(file, bytes), bytes);
  ConsoleTranslation latinTerminal;
  latinTerminal.homeAfterClear = true;
  EXPECT_EQ(Translate(latinTerminal, bytes), "\x1B[2J\x1B[H\xDB\xB3\x82\r\n");
}

// A PC starts white on black and goes back to white on black at a reset; a
// terminal to its own colours, which may be black on white. From the first
// escape sequence on, wherever a colour sequence leaves one of the
// terminal's own in force, the PC's is added; where the door set one, or an
// earlier sequence left one in force, the sequence is as sent.
TEST(HostConsoleTranslate, PcColoursWhereTheTerminalsOwnWouldShow) {
  const std::string start = "\x1B[37;40m";
  struct Case {
    const char* name;
    std::string bytes, shown;
  } cases[] = {
      {"the door's four forms", "\x1B[00;31mA\x1B[00;01;37mB\x1B[00;05;31mC\x1B[01;05;31mD",
       "\x1B[00;31;40mA\x1B[00;01;37;40mB\x1B[00;05;31;40mC\x1B[01;05;31mD"},
      {"a clear before any colour", "\x1B[2Jabc", "\x1B[2Jabc"},
      {"a background set stays", "\x1B[00;44mA\x1B[01;05;33mB", "\x1B[00;44;37mA\x1B[01;05;33mB"},
      {"set, then reset in the same", "\x1B[44;0m", "\x1B[44;0;37;40m"},
      {"reset, then set in the same", "\x1B[0;104;31m", "\x1B[0;104;31m"},
      {"empty and trailing resets", "\x1B[m\x1B[31;m\x1B[;31m",
       "\x1B[37;40m\x1B[31;;37;40m\x1B[;31;40m"},
      {"39 and 49 are the terminal's own", "\x1B[00;44m\x1B[49m\x1B[39m",
       "\x1B[00;44;37m\x1B[49;40m\x1B[39;37m"},
      {"256 colours: 48 sets, 38's arguments are no background",
       "\x1B[0;38;5;44m\x1B[0;48;5;1m\x1B[0;38;2;40;41;42m",
       "\x1B[0;38;5;44;40m\x1B[0;48;5;1;37m\x1B[0;38;2;40;41;42;40m"},
      {"other sequences and private forms pass", "\x1B[1;1H\x1B[?25m\x1B[>4;1m\x1B[s",
       "\x1B[1;1H\x1B[?25m\x1B[>4;1m\x1B[s"},
      {"a long one", "\x1B[0;1;5;7;31;32;33;34;35;36;37m", "\x1B[0;1;5;7;31;32;33;34;35;36;37;40m"},
  };
  // Plain text before the first sequence is readable in any colours.
  ConsoleTranslation text;
  text.pcColours = true;
  EXPECT_EQ(Translate(text, "Can not find DOOR.SYS.\r\n\x1B[31m"),
            "Can not find DOOR.SYS.\r\n" + start + "\x1B[31m");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleTranslation translation;
    translation.pcColours = true;
    EXPECT_EQ(Translate(translation, c.bytes), start + c.shown);
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      ConsoleTranslation pieces;
      pieces.pcColours = true;
      std::string shown = Translate(pieces, c.bytes.substr(0, split));
      EXPECT_EQ(shown + Translate(pieces, c.bytes.substr(split)), start + c.shown)
          << "split at " << split;
    }
  }
}

// At the end the terminal gets its own colours back where the translation
// had added the PC's, and only there.
TEST(HostConsoleTranslate, TheTerminalsOwnColoursBackAtTheEnd) {
  struct Case {
    std::string bytes, end;
  } cases[] = {
      {"", ""},
      {"Can not find DOOR.SYS.\r\n", ""},
      {"\x1B[2JProgram timeout.\r\n", "\x1B[39;49m"},
      {"\x1B[00;36m", "\x1B[49m"},
      {"\x1B[00;36;44m", ""},
      {"\x1B[01;05;31m", "\x1B[49m"},
      {"\x1B[31m\x1B[", ""},
  };
  for (const Case& c : cases) {
    ConsoleTranslation translation;
    translation.pcColours = true;
    Translate(translation, c.bytes);
    std::string end;
    EndConsoleColours(translation, end);
    EXPECT_EQ(end, c.end) << testing::PrintToString(c.bytes);
  }
  ConsoleTranslation plain;
  Translate(plain, "\x1B[00;36mx");
  std::string end;
  EndConsoleColours(plain, end);
  EXPECT_EQ(end, "");
}

// Whether the terminal's cursor is at the start of a line of its own, for
// the end of the program.
TEST(HostConsoleTranslate, KnowsWhetherALineWasLeftOpen) {
  struct Case {
    std::string bytes;
    bool atLineStart;
  } cases[] = {
      {"", true},
      {"to the BBS.", false},
      {"Returning control to BBS.\r\n", true},
      {"continue. \r\n\x1B[00;36m", true},
      {"\r\n\a", true},
      {"abc\r", false},
      {"\r\n\x1B[24;1H", false},
      {"x\x1B[2J", true},
  };
  for (const Case& c : cases) {
    ConsoleTranslation translation = Utf8Terminal();
    Translate(translation, c.bytes);
    EXPECT_EQ(translation.atLineStart, c.atLineStart) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
