// The PC character set against Unicode.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/console/plain/cp437.h"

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

}  // namespace
