// The announcer's flow: the log-on count, the configuration with its
// defaults, the milestone rule, and the ends of the program before the screen.
#include "announcer/announcer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "announcer/announcer_flow.h"
#include "platform/scripted/scripted.h"

namespace {

const std::string standardConfig = "100\r\n1000\r\nThe Board\r\n";

std::string FifteenLines(const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (int line = 1; line <= 15; ++line) bytes += "line " + std::to_string(line) + lineEnd;
  return bytes;
}

// A DOOR.SYS of 20 lines whose line 16 is line16.
std::string DoorSys(const std::string& line16, const std::string& lineEnd = "\r\n") {
  std::string bytes = FifteenLines(lineEnd) + line16 + lineEnd;
  for (int line = 17; line <= 20; ++line) bytes += "9" + lineEnd;
  return bytes;
}

std::map<std::string, std::string> DirectoryFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(scripted::Directory())) {
    std::string name = entry.path().filename().string();
    files[name] = entry.is_regular_file() ? scripted::ReadFile(name) : "<not a file>";
  }
  return files;
}

class AnnouncerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    announcer = AnnouncerState{};
  }
};

TEST_F(AnnouncerTest, TrimToLastDigit) {
  struct Case {
    std::string text, trimmed;
  } cases[] = {
      {"", ""},          {"abc", ""},        {"   ", ""},        {"42", "42"},
      {"0042 ", "0042"}, {"25 times", "25"}, {"1 000", "1 000"}, {"$1F", "$1"},
      {"x9y", "x9"},     {"7\t\r", "7"},     {"-", ""},          {"+5.", "+5"},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    TrimToLastDigit(text);
    EXPECT_EQ(text, c.trimmed) << '"' << c.text << '"';
  }
}

// Line 16 of DOOR.SYS against the standard intervals 100 and 1000.
TEST_F(AnnouncerTest, LogOnCountFromLine16) {
  struct Case {
    std::string doorSys;
    std::string countText;
    int32_t logOnCount;
  } cases[] = {
      {DoorSys("500"), "500", 500},
      {DoorSys("0042 "), "0042", 42},
      {DoorSys("25 times"), "25", 25},
      {DoorSys("  +77"), "  +77", 77},
      {DoorSys("-3"), "-3", -3},
      {DoorSys("$3E8"), "$3E8", 1000},
      {DoorSys("1 000"), "1 000", 100000},
      {DoorSys("12a4"), "12a4", 100000},
      {DoorSys("2147483648"), "2147483648", 100000},
      {DoorSys("2147483647"), "2147483647", 2147483647},
      {DoorSys("none"), "", 100000},
      {DoorSys(""), "", 100000},
      {DoorSys(std::string(300, '1')), std::string(255, '1'), 100000},
      {DoorSys("1234", "\n"), "1234", 1234},
      {DoorSys("1234", "\r"), "1234", 1234},
      {FifteenLines(), "", 100000},
      {FifteenLines() + "500", "500", 500},
      // A Ctrl-Z inside line 16 ends the file there.
      {DoorSys("12\x1A"
               "34"),
       "12", 12},
      {DoorSys("\x1A"
               "500"),
       "", 100000},
      {"", "", 100000},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    announcer = AnnouncerState{};
    scripted::WriteFile("DOOR.SYS", c.doorSys);
    ASSERT_TRUE(ReadLogOnCount()) << testing::PrintToString(c.doorSys);
    EXPECT_EQ(announcer.countText, c.countText) << testing::PrintToString(c.doorSys);
    EXPECT_EQ(announcer.logOnCount, c.logOnCount) << testing::PrintToString(c.doorSys);
  }
}

TEST_F(AnnouncerTest, DoorSysMissingOrUnreadable) {
  EXPECT_FALSE(ReadLogOnCount());
  std::filesystem::create_directory(scripted::Directory() + "/DOOR.SYS");
  EXPECT_FALSE(ReadLogOnCount());
}

TEST_F(AnnouncerTest, ConfigurationLinesAndDefaults) {
  const std::string minorDefault = "Thank you for your continued support.";
  const std::string majorDefault = "You are one of the major users.";
  struct Case {
    std::string file;
    std::vector<std::string> lines;  // configuration lines 1 to 8
    uint16_t lineCount;
  } cases[] = {
      {"", {"100", "1000", "this BBS", minorDefault, majorDefault, "", "", ""}, 5},
      {"50\r\n200\r\n", {"50", "200", "this BBS", minorDefault, majorDefault, "", "", ""}, 5},
      {"50", {"50", "1000", "this BBS", minorDefault, majorDefault, "", "", ""}, 5},
      {"\r\n", {"", "1000", "this BBS", minorDefault, majorDefault, "", "", ""}, 5},
      // An empty line held by the file gets no default.
      {"50\r\n200\r\n\r\nWell done.\r\n",
       {"50", "200", "", "Well done.", majorDefault, "", "", ""},
       5},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"1", "2", "3", "4", "5", "6", "", ""}, 6},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8"},
       8},
      {"1\r\n2\r\n" + std::string(100, 'B') + "\r\nnext\r\n",
       {"1", "2", std::string(79, 'B'), "next", majorDefault, "", "", ""},
       5},
      // A Ctrl-Z at the start of line 4 ends the file after line 3.
      {"1\r\n2\r\nBoard\r\n\x1AMinor\r\nMajor\r\n",
       {"1", "2", "Board", minorDefault, majorDefault, "", "", ""},
       5},
      {"1\r\n2\r\nBo\x1A"
       "ard\r\n",
       {"1", "2", "Bo", minorDefault, majorDefault, "", "", ""},
       5},
      {"7\n70\nLinux Board\nMinor\nMajor\nMore\n",
       {"7", "70", "Linux Board", "Minor", "Major", "More", "", ""},
       6},
      {"7\r70\rMac Board\r", {"7", "70", "Mac Board", minorDefault, majorDefault, "", "", ""}, 5},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    announcer = AnnouncerState{};
    scripted::WriteFile("ZAKELVO.CFG", c.file);
    ASSERT_TRUE(ReadConfiguration()) << testing::PrintToString(c.file);
    std::vector<std::string> lines(announcer.configLines + 1, announcer.configLines + 9);
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.file);
    EXPECT_EQ(announcer.configLineCount, c.lineCount) << testing::PrintToString(c.file);
  }
}

TEST_F(AnnouncerTest, ConfigurationMissingOrUnreadable) {
  EXPECT_FALSE(ReadConfiguration());
  std::filesystem::create_directory(scripted::Directory() + "/ZAKELVO.CFG");
  EXPECT_FALSE(ReadConfiguration());
}

// The whole decision from the two files as the BBS and the SysOp left them.
TEST_F(AnnouncerTest, MilestoneRule) {
  struct Case {
    std::string line16;
    std::string config;
    int32_t minorInterval, majorInterval;
    bool minorHit, majorHit;
  } cases[] = {
      {"500", standardConfig, 100, 1000, true, false},
      {"1000", standardConfig, 100, 1000, false, true},
      {"3000", standardConfig, 100, 1000, false, true},
      {"1234", standardConfig, 100, 1000, false, false},
      {"99", standardConfig, 100, 1000, false, false},
      {"0", standardConfig, 100, 1000, false, false},
      {"-1000", standardConfig, 100, 1000, false, false},
      {"-500", standardConfig, 100, 1000, false, false},
      {"0042 ", "21\r\n1000\r\n", 21, 1000, true, false},
      {"25 times", "5\r\n25\r\n", 5, 25, false, true},
      // Not a number: 100000, a major milestone with the standard intervals.
      {"1 000", standardConfig, 100, 1000, false, true},
      {"", standardConfig, 100, 1000, false, true},
      {"99999999999", standardConfig, 100, 1000, false, true},
      {"1 000", "300\r\n700\r\n", 300, 700, false, false},
      // The defaults of a short or empty file.
      {"500", "", 100, 1000, true, false},
      {"3000", "", 100, 1000, false, true},
      {"250", "50\r\n", 50, 1000, true, false},
      // Intervals that do not convert fall back to 100 and 1000.
      {"500", "every\r\nsome\r\n", 100, 1000, true, false},
      {"500", "100 calls\r\n1000 calls\r\n", 100, 1000, true, false},
      {"500", "\r\n\r\n", 100, 1000, true, false},
      {"500", "1 00\r\n$1000000000\r\n", 100, 1000, true, false},
      {"256", "$10\r\n$100\r\n", 16, 256, false, true},
      // A larger minor interval is exchanged with the major one.
      {"500", "500\r\n100\r\n", 100, 500, false, true},
      {"300", "500\r\n100\r\n", 100, 500, true, false},
      {"300", "100\r\n100\r\n", 100, 100, false, true},
      // Negative intervals: only the magnitude of a positive count's divisor matters.
      {"14", "-7\r\n1000\r\n", -7, 1000, true, false},
      {"2000", "100\r\n-1000\r\n", -1000, 100, false, true},
      // An interval of 0 never hits, and still takes part in the exchange.
      {"500", "0\r\n1000\r\n", 0, 1000, false, false},
      {"1000", "0\r\n1000\r\n", 0, 1000, false, true},
      {"500", "100\r\n0\r\n", 0, 100, false, true},
      {"500", "0\r\n0\r\n", 0, 0, false, false},
      {"2147483647", "1\r\n2147483647\r\n", 1, 2147483647, false, true},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    announcer = AnnouncerState{};
    scripted::WriteFile("DOOR.SYS", DoorSys(c.line16));
    scripted::WriteFile("ZAKELVO.CFG", c.config);
    ASSERT_TRUE(ReadLogOnCount());
    ASSERT_TRUE(ReadConfiguration());
    DecideMilestone();
    std::string what = "count " + testing::PrintToString(c.line16) + ", configuration " +
                       testing::PrintToString(c.config);
    EXPECT_EQ(announcer.minorInterval, c.minorInterval) << what;
    EXPECT_EQ(announcer.majorInterval, c.majorInterval) << what;
    EXPECT_EQ(announcer.minorHit, c.minorHit) << what;
    EXPECT_EQ(announcer.majorHit, c.majorHit) << what;
  }
}

TEST_F(AnnouncerTest, IntervalLinesKeepTheirTrimmedText) {
  scripted::WriteFile("DOOR.SYS", DoorSys("500"));
  scripted::WriteFile("ZAKELVO.CFG", "100 calls\r\nevery\r\nBoard 9\r\n");
  ASSERT_TRUE(ReadLogOnCount());
  ASSERT_TRUE(ReadConfiguration());
  DecideMilestone();
  EXPECT_EQ(announcer.configLines[1], "100");
  EXPECT_EQ(announcer.configLines[2], "");
  EXPECT_EQ(announcer.configLines[3], "Board 9");
}

// The ends of the whole flow that come before the milestone screen, and the
// screen's start on a milestone.
TEST_F(AnnouncerTest, WholeFlowEnds) {
  const int returned = -1;  // RunAnnouncer came back: main ends with exit code 0
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    bool doorSysIsDirectory;
    int exitCode;
    std::string console;
  } cases[] = {
      {"no milestone",
       {{"DOOR.SYS", DoorSys("1234")}, {"ZAKELVO.CFG", standardConfig}},
       false,
       returned,
       ""},
      {"count 0",
       {{"DOOR.SYS", DoorSys("0")}, {"ZAKELVO.CFG", standardConfig}},
       false,
       returned,
       ""},
      {"lower-case names, LF line ends",
       {{"door.sys", DoorSys("1000", "\n")}, {"zakelvo.cfg", "7\n70\n"}},
       false,
       returned,
       ""},
      {"no ZAKELVO.CFG",
       {{"DOOR.SYS", DoorSys("1234")}},
       false,
       1,
       "Can not find ZAKELVO.CFG.\r\n"},
      {"no DOOR.SYS", {{"ZAKELVO.CFG", standardConfig}}, false, 1, "Can not find DOOR.SYS.\r\n"},
      {"neither file", {}, false, 1, "Can not find DOOR.SYS.\r\n"},
      {"DOOR.SYS unreadable",
       {{"ZAKELVO.CFG", standardConfig}},
       true,
       1,
       "Can not find DOOR.SYS.\r\n"},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    announcer = AnnouncerState{};
    for (const auto& [name, bytes] : c.files) scripted::WriteFile(name, bytes);
    if (c.doorSysIsDirectory) {
      std::filesystem::create_directory(scripted::Directory() + "/DOOR.SYS");
    }
    std::map<std::string, std::string> before = DirectoryFiles();
    EXPECT_EQ(scripted::Run(RunAnnouncer), c.exitCode) << c.what;
    EXPECT_EQ(scripted::Console(), c.console) << c.what;
    EXPECT_EQ(DirectoryFiles(), before) << c.what;
  }
}

// A console that keeps what it is given and fails when it writes: the
// missing file's message is a write that failed, run-time error 101, not the
// end with exit code 1.
TEST_F(AnnouncerTest, MissingFileOnAConsoleThatFailsIsError101) {
  for (bool configMissing : {false, true}) {
    scripted::Reset();
    announcer = AnnouncerState{};
    if (configMissing) scripted::WriteFile("DOOR.SYS", DoorSys("1234"));
    scripted::FailConsoleAtFlush(true);
    EXPECT_EQ(scripted::Run(RunAnnouncer), 101) << configMissing;
  }
}

TEST_F(AnnouncerTest, MilestoneEndsInTheScreen) {
  scripted::SetTicksPerPoll(1);
  scripted::WriteFile("DOOR.SYS", DoorSys("500"));
  scripted::WriteFile("ZAKELVO.CFG", standardConfig);
  EXPECT_EQ(scripted::Run(RunAnnouncer), 0);
  EXPECT_TRUE(announcer.minorHit);
  EXPECT_EQ(announcer.countText, "500");
}

}  // namespace
