// The PC character set against Unicode, and the console's bytes as a Linux
// terminal is given them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/plain/console_translate.h"
#include "platform/host/plain/cp437.h"

namespace {

std::string Utf8Of(uint8_t character) {
  std::string text;
  AppendUtf8(text, Cp437ToUnicode(character));
  return text;
}

TEST(HostCp437, PcCharactersAsUtf8) {
  struct Case {
    uint8_t character;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},
      {0x80, "\xC3\x87"},      // Ç
      {0x82, "\xC3\xA9"},      // é
      {0x8E, "\xC3\x84"},      // Ä
      {0x9B, "\xC2\xA2"},      // ¢
      {0x9E, "\xE2\x82\xA7"},  // ₧
      {0x9F, "\xC6\x92"},      // ƒ
      {0xA8, "\xC2\xBF"},      // ¿
      {0xA9, "\xE2\x8C\x90"},  // ⌐
      {0xB0, "\xE2\x96\x91"},  // ░
      {0xB2, "\xE2\x96\x93"},  // ▓
      {0xB3, "\xE2\x94\x82"},  // │
      {0xBA, "\xE2\x95\x91"},  // ║
      {0xBF, "\xE2\x94\x90"},  // ┐
      {0xC4, "\xE2\x94\x80"},  // ─
      {0xC5, "\xE2\x94\xBC"},  // ┼
      {0xC9, "\xE2\x95\x94"},  // ╔
      {0xCE, "\xE2\x95\xAC"},  // ╬
      {0xD9, "\xE2\x94\x98"},  // ┘
      {0xDA, "\xE2\x94\x8C"},  // ┌
      {0xDB, "\xE2\x96\x88"},  // █
      {0xDC, "\xE2\x96\x84"},  // ▄
      {0xDF, "\xE2\x96\x80"},  // ▀
      {0xE0, "\xCE\xB1"},      // α
      {0xE1, "\xC3\x9F"},      // ß
      {0xE3, "\xCF\x80"},      // π
      {0xEA, "\xCE\xA9"},      // Ω
      {0xEC, "\xE2\x88\x9E"},  // ∞
      {0xF1, "\xC2\xB1"},      // ±
      {0xF8, "\xC2\xB0"},      // °
      {0xFB, "\xE2\x88\x9A"},  // √
      {0xFC, "\xE2\x81\xBF"},  // ⁿ
      {0xFE, "\xE2\x96\xA0"},  // ■
      {0xFF, "\xC2\xA0"},      // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Of(c.character), c.utf8) << int(c.character);
}

// Every PC character above 7Fh has a form of its own outside ASCII, and a
// key typed as that form is that character again.
TEST(HostCp437, HighHalfIsOneToOne) {
  std::set<uint32_t> seen;
  for (int character = 0x80; character <= 0xFF; ++character) {
    uint32_t codePoint = Cp437ToUnicode(static_cast<uint8_t>(character));
    EXPECT_GE(codePoint, 0xA0u) << character;
    EXPECT_TRUE(seen.insert(codePoint).second) << character;
    uint8_t back = 0;
    EXPECT_TRUE(UnicodeToCp437(codePoint, back)) << character;
    EXPECT_EQ(back, character);
  }
  uint8_t none = 0;
  EXPECT_FALSE(UnicodeToCp437(0x20AC, none));  // €
  EXPECT_FALSE(UnicodeToCp437(0x00E9 + 0x10000, none));
}

TEST(HostCp437, Utf8AtTheLengthBoundaries) {
  struct Case {
    uint32_t codePoint;
    const char* utf8;
  } cases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string text;
    AppendUtf8(text, c.codePoint);
    EXPECT_EQ(text, c.utf8) << std::hex << c.codePoint;
  }
}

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
