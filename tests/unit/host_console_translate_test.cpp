// The console's bytes as a Linux terminal is given them: CP437 as UTF-8 on a
// UTF-8 terminal, the PC's home after a full clear, everything else as it is.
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

}  // namespace
