// The built kelvo up to the end of session setup: the quiet end without a
// milestone, the missing files, the fatal report with its error log, and
// drop files as Linux boards write them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "kelvo_version.h"
#include "tests/e2e/fault_runs.h"
#include "tests/e2e/kelvo_process.h"

namespace {

using e2e::NodeFiles;
using e2e::SplitLines;

std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

// The sample DOOR.SYS with line 16, the log-on count, replaced.
std::string DoorSysWithCount(const std::string& count, const std::string& lineEnd = "\r\n") {
  std::vector<std::string> lines = SplitLines(e2e::SampleNodeFile("DOOR.SYS"), "\r\n");
  EXPECT_GE(lines.size(), 16u);
  if (lines.size() >= 16) lines[15] = count;
  return JoinLines(lines, lineEnd);
}

std::string LfOnly(const std::string& text) {
  return JoinLines(SplitLines(text, "\r\n"), "\n");
}

// The sample node; its DOOR.SYS holds the major milestone 1000.
NodeFiles SampleNode() {
  return {{"DOOR.SYS", e2e::SampleNodeFile("DOOR.SYS")},
          {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")},
          {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}};
}

NodeFiles Without(NodeFiles files, const std::string& name) {
  files.erase(name);
  return files;
}

const std::string sfDoorsMessage =
    "Unable to find SFDoors.Dat.  Check implementation or notify Sysop.";

// What the console shows after the banner and its three notice lines.
const std::vector<std::string> reportAfterNotices = {
    "",
    "Abnormal termination of program:",
    "",
    "ERROR 4",
    sfDoorsMessage,
    "",
    "Check BBSNOTES.DOC for proper installation of this program.",
    "Report error message to SysOp.",
    "",
    "Error saved in KELVOERR.LOG.",
    "Now returning to BBS.",
};

void ExpectWholeFatalReport(const std::string& output) {
  ASSERT_TRUE(output.ends_with("\r\n")) << testing::PrintToString(output);
  std::vector<std::string> lines = SplitLines(output, "\r\n");
  ASSERT_EQ(lines.size(), 4 + reportAfterNotices.size()) << testing::PrintToString(output);
  EXPECT_EQ(lines[0], "\x1b[2JKelvo version " KELVO_VERSION ".");
  for (size_t i = 1; i <= 3; ++i) EXPECT_FALSE(lines[i].empty()) << "notice line " << i;
  std::vector<std::string> tail(lines.begin() + 4, lines.end());
  EXPECT_EQ(tail, reportAfterNotices);
}

// The times and dates, as the log writes them, of every second in [from, to].
struct ClockTexts {
  std::set<std::string> times, dates;
};

ClockTexts ClockTextsBetween(time_t from, time_t to) {
  ClockTexts texts;
  for (time_t t = from; t <= to; ++t) {
    struct tm local;
    localtime_r(&t, &local);
    texts.times.insert(std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" +
                       std::to_string(local.tm_sec));
    texts.dates.insert(std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) +
                       "/" + std::to_string(local.tm_year + 1900));
  }
  return texts;
}

// One four-line record of the missing SFDoors.Dat, dated within the run.
void ExpectRecord(const std::string& record, const ClockTexts& clock) {
  std::vector<std::string> lines = SplitLines(record, "\r\n");
  ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(record);
  // "Abnormal termination of program at" H:M:S, two blanks, M/D/Y, "."
  const std::string head = "Abnormal termination of program at";
  ASSERT_TRUE(lines[0].starts_with(head) && lines[0].ends_with(".")) << lines[0];
  std::string stamp = lines[0].substr(head.size(), lines[0].size() - head.size() - 1);
  size_t gap = stamp.find("  ");
  ASSERT_NE(gap, std::string::npos) << lines[0];
  EXPECT_TRUE(clock.times.contains(stamp.substr(0, gap))) << lines[0];
  EXPECT_TRUE(clock.dates.contains(stamp.substr(gap + 2))) << lines[0];
  EXPECT_EQ(lines[1], "ERROR 4");
  EXPECT_EQ(lines[2], sfDoorsMessage);
  EXPECT_EQ(lines[3], "");
}

struct TimedRun {
  e2e::KelvoRun run;
  ClockTexts clock;
};

TimedRun RunTimed(const std::string& directory) {
  time_t from = time(nullptr);
  e2e::KelvoRun run = e2e::RunKelvo(directory);
  return {run, ClockTextsBetween(from, time(nullptr))};
}

class SetupEndToEnd : public e2e::NodeTest {};

// Without a milestone nothing at all is written: no byte on either output,
// no file in the node directory.
TEST_F(SetupEndToEnd, NoMilestoneEndsSilently) {
  struct Case {
    const char* what;
    NodeFiles files;
  } cases[] = {
      {"count 1234",
       {{"DOOR.SYS", DoorSysWithCount("1234")},
        {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")}}},
      {"count 0",
       {{"DOOR.SYS", DoorSysWithCount("0")}, {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")}}},
      // 1000 is no multiple of 7 or 70; read with CR-only line ends these
      // files would give a false major milestone or no configuration.
      {"lower-case names, LF line ends",
       {{"door.sys", DoorSysWithCount("1000", "\n")}, {"zakelvo.cfg", "7\n70\nLinux Board\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node = e2e::MakeNodeDirectory(c.files);
    e2e::KelvoRun run = e2e::RunKelvo(node);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.files, c.files);
    e2e::RemoveNodeDirectory(node);
    node.clear();
  }
}

TEST_F(SetupEndToEnd, MissingFileEndsWithCode1) {
  struct Case {
    const char* what;
    NodeFiles files;
    std::string output;
  } cases[] = {
      {"no ZAKELVO.CFG", Without(SampleNode(), "ZAKELVO.CFG"), "Can not find ZAKELVO.CFG.\r\n"},
      {"no DOOR.SYS", Without(SampleNode(), "DOOR.SYS"), "Can not find DOOR.SYS.\r\n"},
      {"neither",
       {{"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}},
       "Can not find DOOR.SYS.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node = e2e::MakeNodeDirectory(c.files);
    e2e::KelvoRun run = e2e::RunKelvo(node);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.files, c.files);
    e2e::RemoveNodeDirectory(node);
    node.clear();
  }
}

// Each report pauses for five seconds, so one test covers the first record
// and the second run that appends to it.
TEST_F(SetupEndToEnd, FatalReportAppendsOneRecordPerRun) {
  node = e2e::MakeNodeDirectory(Without(SampleNode(), "SFDoors.Dat"));

  TimedRun first = RunTimed(node);
  EXPECT_EQ(first.run.exitCode, 0);
  ExpectWholeFatalReport(first.run.output);
  ASSERT_TRUE(first.run.files.contains("KELVOERR.LOG"));
  std::string firstLog = first.run.files["KELVOERR.LOG"];
  ExpectRecord(firstLog, first.clock);

  TimedRun second = RunTimed(node);
  EXPECT_EQ(second.run.exitCode, 0);
  ExpectWholeFatalReport(second.run.output);
  std::string log = second.run.files["KELVOERR.LOG"];
  ASSERT_TRUE(log.starts_with(firstLog)) << testing::PrintToString(log);
  ExpectRecord(log.substr(firstLog.size()), second.clock);
}

// A log that cannot be written ends the report with a run-time error, its
// line the last on the console. A log that cannot even be opened leaves only
// the clearing sequence before it.
TEST_F(SetupEndToEnd, UnwritableLogEndsWithItsDosError) {
  struct Case {
    const char* what;
    bool readOnly;  // else a link to a full disk, which opens but takes no byte
    int exitCode;
  } cases[] = {
      {"read-only KELVOERR.LOG", true, 5},
      {"KELVOERR.LOG on a full disk", false, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string oldRecord = "an older record\r\n";
    NodeFiles files = Without(SampleNode(), "SFDoors.Dat");
    if (c.readOnly) files["KELVOERR.LOG"] = oldRecord;
    node = e2e::MakeNodeDirectory(files);
    std::string log = node + "/KELVOERR.LOG";
    if (c.readOnly) {
      ASSERT_EQ(chmod(log.c_str(), 0444), 0);
    } else {
      ASSERT_EQ(symlink("/dev/full", log.c_str()), 0);
    }
    e2e::KelvoRun run = e2e::RunKelvo(node);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_TRUE(run.output.starts_with("\x1b[2J")) << testing::PrintToString(run.output);
    std::vector<std::string> lines = SplitLines(run.output.substr(4), "\r\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(std::to_string(c.exitCode)), std::string::npos)
        << testing::PrintToString(run.output);
    if (c.readOnly) {
      EXPECT_EQ(lines.size(), 1u) << testing::PrintToString(run.output);
      EXPECT_EQ(run.files["KELVOERR.LOG"], oldRecord);
      struct stat st;
      ASSERT_EQ(stat(log.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u);
    } else {
      EXPECT_EQ(run.files["KELVOERR.LOG"], "-> /dev/full");
    }
    e2e::RemoveNodeDirectory(node);
    node.clear();
  }
}

// Drop files as Linux boards write them: lower-case names, LF line ends.
// The session is set up from sfdoors.dat, so no fatal report is made.
TEST_F(SetupEndToEnd, LowerCaseLfOnlyDropFiles) {
  NodeFiles files = {{"door.sys", LfOnly(e2e::SampleNodeFile("DOOR.SYS"))},
                     {"zakelvo.cfg", LfOnly(e2e::SampleNodeFile("ZAKELVO.CFG"))},
                     {"sfdoors.dat", LfOnly(e2e::SampleNodeFile("SFDoors.Dat"))}};
  node = e2e::MakeNodeDirectory(files);
  e2e::KelvoRun run = e2e::RunKelvo(node);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("Abnormal termination"), std::string::npos)
      << testing::PrintToString(run.output);
  EXPECT_FALSE(run.files.contains("KELVOERR.LOG"));
  // The count came from door.sys, the name from sfdoors.dat; with no keyboard
  // the local session's wait is answered with Enter.
  EXPECT_NE(run.output.find("    Sample Caller:"), std::string::npos);
  EXPECT_NE(run.output.find(" 1000 times."), std::string::npos);
  EXPECT_NE(run.output.find("Any key to continue. "), std::string::npos);
}

}  // namespace
