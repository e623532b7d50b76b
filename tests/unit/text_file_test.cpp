// DOS text reading, shared by the announcer's files and the text drop files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

// Writes the bytes to T.TXT, then makes exactly the asked number of reads, each of which must
// return dosOk. A read past the end therefore counts as an empty line, not an error.
std::vector<std::string> ReadLines(const std::string& bytes, int reads, size_t maxChars = 255) {
  scripted::WriteFile("T.TXT", bytes);
  DosTextFile file;
  EXPECT_EQ(TextOpenRead(file, "T.TXT"), dosOk);
  std::vector<std::string> lines;
  for (int i = 0; i < reads; ++i) {
    std::string line;
    EXPECT_EQ(TextReadLine(file, line, maxChars), dosOk);
    lines.push_back(line);
  }
  EXPECT_EQ(TextClose(file), dosOk);
  return lines;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

TEST_F(TextFileTest, LineEndsAndFileEnds) {
  // Only CR followed by LF counts as one line end: "a\n\rb" gives "a", "", "b". A 0x1A byte ends
  // the text, so "c" after it is never returned.
  struct Case {
    // Some literals below are split after \x1A because a following "a" or "c" would be taken as
    // another hex digit.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b", "", ""}},
      {"a\rb\r", {"a", "b", "", ""}},
      {"a\nb\n", {"a", "b", "", ""}},
      {"a\r\n\r\nc", {"a", "", "c", ""}},
      {"a\n\rb", {"a", "", "b", ""}},
      {"a\r\nb\x1A"
       "c\r\n",
       {"a", "b", "", ""}},
      {"\x1A"
       "a\r\n",
       {"", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(c.bytes, 4), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileTest, LongLineIsCutAndItsRestSkipped) {
  // More than three buffers long, so skipping the rest of the line has to carry on across refills.
  std::string longLine(3 * dosTextBufferBytes + 5, 'x');
  std::vector<std::string> lines = ReadLines(longLine + "\r\nnext\r\n", 2, 79);
  EXPECT_EQ(lines[0], std::string(79, 'x'));
  EXPECT_EQ(lines[1], "next");
}

TEST_F(TextFileTest, CrLfSplitAcrossTheReadBuffer) {
  // Puts the CR in the buffer's last byte and the LF first in the next fill; an LF taken as a
  // second line end would make lines[1] empty.
  std::string first(dosTextBufferBytes - 1, 'y');
  std::vector<std::string> lines = ReadLines(first + "\r\nz\r\n", 3, dosTextBufferBytes + 1);
  EXPECT_EQ(lines[0].size(), dosTextBufferBytes - 1);
  EXPECT_EQ(lines[1], "z");
  EXPECT_EQ(lines[2], "");
}

// A file that fills the read buffer exactly, and one a byte longer: the end
// is found after the buffer and the byte past it is still read.
TEST_F(TextFileTest, FileEndingAtTheReadBuffersEdge) {
  // With its CR LF this is exactly one buffer, and the limit equals the line's length, so nothing
  // is cut.
  const std::string line(dosTextBufferBytes - 2, 'w');
  EXPECT_EQ(ReadLines(line + "\r\n", 2, line.size()), (std::vector<std::string>{line, ""}));
  EXPECT_EQ(ReadLines(line + "\r\nv", 3, line.size()), (std::vector<std::string>{line, "v", ""}));
}

TEST_F(TextFileTest, EofAfterTheLastLine) {
  scripted::WriteFile("T.TXT", "one\r\ntwo\r\n");
  DosTextFile file;
  ASSERT_EQ(TextOpenRead(file, "t.txt"), dosOk);
  std::string line;
  int count = 0;
  // The end must show right after "two" is read; if it took a failed read to notice it, count
  // would be 3.
  while (!TextEof(file)) {
    TextReadLine(file, line, 79);
    ++count;
  }
  EXPECT_EQ(count, 2);
  TextClose(file);
}

}  // namespace
