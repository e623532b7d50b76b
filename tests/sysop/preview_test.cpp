// kelvo-preview's command line, and the door's screens as it makes them on
// the scripted machine, read as a caller's terminal shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "companions/preview/preview_files.h"
#include "companions/preview/preview_options.h"
#include "companions/preview/preview_run.h"
#include "support/ansi_screen.h"
#include "sysop/run_program.h"

namespace {

const std::string boardConfig = ReadFileBytes(KELVO_SOURCE_DIR "/examples/ZAKELVO.CFG");
constexpr uint8_t fullBlock = 0xDB;

TEST(PreviewOptions, ParsesTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string count, name;
    int lines;
    std::string config;
    PreviewOutput output;
    std::string png;
  } cases[] = {
      {{}, "1000", "Sample Caller", 24, "ZAKELVO.CFG", PreviewOutput::utf8, ""},
      {{"-n", "500", "-u", "Ada Lovelace"},
       "500",
       "Ada Lovelace",
       24,
       "ZAKELVO.CFG",
       PreviewOutput::utf8,
       ""},
      {{"--count=0700", "--name=Cher", "--lines=43", "--config=/etc/kelvo/ZAKELVO.CFG"},
       "0700",
       "Cher",
       43,
       "/etc/kelvo/ZAKELVO.CFG",
       PreviewOutput::utf8,
       ""},
      {{"-l", "0", "-c", "board.cfg", "--cp437"},
       "1000",
       "Sample Caller",
       0,
       "board.cfg",
       PreviewOutput::cp437,
       ""},
      {{"--png", "minor.png", "-l", "255"},
       "1000",
       "Sample Caller",
       255,
       "ZAKELVO.CFG",
       PreviewOutput::png,
       "minor.png"},
      {{"--cp437", "--utf8"}, "1000", "Sample Caller", 24, "ZAKELVO.CFG", PreviewOutput::utf8, ""},
  };
  for (const Case& c : cases) {
    PreviewOptions options;
    std::string problem;
    ASSERT_TRUE(ParsePreviewOptions(c.args, options, problem)) << problem;
    EXPECT_EQ(options.count, c.count);
    EXPECT_EQ(options.userName, c.name);
    EXPECT_EQ(options.screenLines, c.lines);
    EXPECT_EQ(options.configPath, c.config);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.pngPath, c.png);
  }
}

TEST(PreviewOptions, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"500"}, "unknown option 500"},
      {{"--count"}, "--count needs a value"},
      {{"-l", "256"}, "--lines takes a number from 0 to 255, not \"256\""},
      {{"--lines=-1"}, "--lines takes a number from 0 to 255, not \"-1\""},
      {{"-l", "24x"}, "--lines takes a number from 0 to 255, not \"24x\""},
      {{"--cp437=yes"}, "--cp437 takes no value"},
  };
  for (const Case& c : cases) {
    PreviewOptions options;
    std::string problem;
    EXPECT_FALSE(ParsePreviewOptions(c.args, options, problem)) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
}

PreviewResult Preview(const std::string& count, int lines = 24,
                      const std::string& name = "Sample Caller") {
  PreviewOptions options;
  options.count = count;
  options.screenLines = lines;
  options.userName = name;
  return RunPreview(options, boardConfig);
}

AnsiScreen Shown(const std::string& stream) {
  AnsiScreen screen;
  screen.Feed(stream);
  return screen;
}

void ExpectBar(const AnsiScreen& screen, int row, uint8_t foreground, bool bold, bool blink) {
  EXPECT_EQ(screen.RowText(row), "  " + std::string(75, static_cast<char>(fullBlock)))
      << "row " << row;
  const AnsiCell& cell = screen.Cell(row, 40);
  EXPECT_EQ(cell.foreground, foreground) << "row " << row;
  EXPECT_EQ(cell.bold, bold) << "row " << row;
  EXPECT_EQ(cell.blink, blink) << "row " << row;
}

TEST(PreviewRun, MinorAndMajorScreensAsTheCallerSeesThem) {
  struct Case {
    std::string count;
    bool major;
    std::vector<std::string> message;
  } cases[] = {
      {"500", false, {"    Thanks for calling - see you at the next hundred!"}},
      {"2000",
       true,
       {"    You are one of the pillars of this board.",
        "    Your name goes on the wall of fame in the lobby.",
        "    There is a small gift waiting in your mailbox.",
        "    Thank you for a thousand calls of company."}},
  };
  for (const Case& c : cases) {
    PreviewResult result = Preview(c.count, 24, "Ada Lovelace");
    ASSERT_TRUE(result.milestone) << c.count;
    EXPECT_EQ(result.major, c.major);
    AnsiScreen screen = Shown(result.callerStream);
    // red, bright white, blue; then blue, bright white, red
    const int barRows[] = {1, 3, 5, 18, 20, 22};
    const uint8_t colours[] = {1, 7, 4, 4, 7, 1};
    for (int i = 0; i < 6; ++i) ExpectBar(screen, barRows[i], colours[i], colours[i] == 7, c.major);
    EXPECT_EQ(screen.RowText(8), "    Ada Lovelace:");
    EXPECT_EQ(screen.RowText(9),
              "    You have logged on to the Cave of Echoes BBS " + c.count + " times.");
    for (size_t i = 0; i < c.message.size(); ++i) EXPECT_EQ(screen.RowText(10 + i), c.message[i]);
    EXPECT_EQ(screen.RowText(10 + c.message.size()), "");
    EXPECT_EQ(screen.RowText(23), "Any key to continue.");
    // The status line is the SysOp's: on the local console, never the caller's.
    EXPECT_NE(result.console.find("Ada Lovelace"), std::string::npos);
    EXPECT_EQ(screen.RowText(25), "");
  }
}

TEST(PreviewRun, SaysWhenTheCountIsNoMilestone) {
  for (std::string count : {"150", "0", "-100", "1001"}) {
    PreviewResult result = Preview(count);
    EXPECT_FALSE(result.milestone) << count;
    EXPECT_EQ(result.callerStream, "") << count;
    EXPECT_EQ(result.minorInterval, 100);
    EXPECT_EQ(result.majorInterval, 1000);
  }
  // The count as written: leading zeros are shown.
  EXPECT_EQ(Shown(Preview("0500").callerStream).RowText(9),
            "    You have logged on to the Cave of Echoes BBS 0500 times.");
}

TEST(PreviewRun, ScreenLengthMovesTheLowerRows) {
  AnsiScreen screen = Shown(Preview("500", 18).callerStream);
  EXPECT_EQ(screen.RowText(6), "    Sample Caller:");  // row 18 / 3
  for (int row : {12, 14, 16}) {
    EXPECT_EQ(screen.RowText(row), "  " + std::string(75, static_cast<char>(fullBlock))) << row;
  }
  EXPECT_EQ(screen.RowText(17), "Any key to continue.");
  EXPECT_EQ(screen.RowText(23), "");
}

TEST(PreviewRun, LeavesTheCurrentDirectoryAsItWas) {
  std::filesystem::path before = std::filesystem::current_path();
  Preview("500");
  EXPECT_EQ(std::filesystem::current_path(), before);
  std::string stream = Preview("1000").callerStream;
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_FALSE(stream.empty());
}

// The picture's intermediate file goes where no other user can have put a
// link first: a fresh directory of mode 0700, a file that must not exist.
TEST(PreviewFiles, PrivateDirectoryTakesNothingThatWasThere) {
  TempDir tmp, other;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  std::string dirPath, failure;
  {
    PrivateDirectory dir;
    ASSERT_TRUE(dir.Make(failure)) << failure;
    dirPath = dir.PathOf("");
    EXPECT_EQ(dirPath.rfind(tmp.path() + "/kelvo-preview-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(dirPath).permissions(), std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(other / "victim", dir.PathOf("screen.ans"));
    EXPECT_FALSE(dir.Create("screen.ans", "bytes", failure));
    EXPECT_FALSE(std::filesystem::exists(other / "victim"));
    ASSERT_TRUE(dir.Create("own.ans", "bytes", failure)) << failure;
    EXPECT_EQ(ReadFileBytes(dir.PathOf("own.ans")), "bytes");
  }
  EXPECT_FALSE(std::filesystem::exists(dirPath));
  unsetenv("TMPDIR");
}

}  // namespace
