// Values quoted in messages: every byte shown, no message split or made huge
// by what a file or a setting holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

TEST(QuotedText, QuotedExcerptShowsWhatIsInvisibleAndCutsLongLines) {
  struct Case {
    std::string line, quoted;
  } cases[] = {
      {"COM1:", "\"COM1:\""},
      {"", "\"\""},
      {"J\xC3\xBCrgen", "\"J\xC3\xBCrgen\""},  // UTF-8 that shows stays as it is
      {"a\tb\x1B[2J\x7F", "\"a\\x09b\\x1B[2J\\x7F\""},
      {"\xEF\xBB\xBF"
       "COM1:",
       "\"\\xEF\\xBB\\xBFCOM1:\""},
      {"a\xE2\x80\x8B"
       "b\xE2\x80\xAE"
       "c",
       "\"a\\xE2\\x80\\x8Bb\\xE2\\x80\\xAEc\""},
      {"\x82\xC3(\xED\xA0\x80", "\"\\x82\\xC3(\\xED\\xA0\\x80\""},  // no UTF-8
      {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      {std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
      {std::string(41, 'x'), "\"" + std::string(40, 'x') + "\"... (41 bytes)"},
      {std::string(1'000'000, '9'), "\"" + std::string(40, '9') + "\"... (1000000 bytes)"},
      {std::string(39, 'x') + "\xC3\xBC!",
       "\"" + std::string(39, 'x') + "\xC3\xBC\"... (42 bytes)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedExcerpt(c.line), c.quoted) << c.quoted;
  }
}

TEST(QuotedText, SafeExcerptIsTheSameWithoutQuotes) {
  struct Case {
    std::string text, shown;
    size_t maxChars;
  } cases[] = {
      {"/dev/ttyS0", "/dev/ttyS0", settingMaxChars},
      {"say \"hi\" \\", "say \"hi\" \\\\", settingMaxChars},
      {"a\nb\x1B]2;x\x07\xC2\x9B", "a\\x0Ab\\x1B]2;x\\x07\\xC2\\x9B", settingMaxChars},
      {std::string(200, 'p'), std::string(160, 'p') + "... (200 bytes)", settingMaxChars},
      {"12345", "123... (5 bytes)", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeExcerpt(c.text, c.maxChars), c.shown) << c.shown;
  }
}

// The messages that quote a setting or a drop file's line: one line however
// the value is made, and of a line's length however long it is.
TEST(QuotedText, MessagesQuoteTheirValuesSafely) {
  std::string hostile = "/dev/tty\r\nproblem: none\x1B]2;owned\x07" + std::string(100'000, 'x');
  Door32Problem problem{2, hostile, "is not an open descriptor"};
  std::string messages[] = {
      SettingText(settingConsole, hostile),
      Door32ProblemText(problem),
  };
  for (const std::string& message : messages) {
    EXPECT_EQ(message.find_first_of("\r\n\x1B\x07"), std::string::npos) << message.substr(0, 200);
    EXPECT_LT(message.size(), 400u) << message.substr(0, 200);
    EXPECT_NE(message.find("(100033 bytes)"), std::string::npos) << message.substr(0, 200);
  }
  EXPECT_EQ(SettingText(settingCom1, "/dev/ttyS0"), "KELVO_COM1=/dev/ttyS0");
  EXPECT_EQ(Door32ProblemText({2, "3", "is not an open descriptor"}),
            "line 2: 3 is not an open descriptor");
}

}  // namespace
