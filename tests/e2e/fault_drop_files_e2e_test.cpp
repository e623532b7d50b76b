// Bad files where the door expects DOOR.SYS, ZAKELVO.CFG and SFDoors.Dat,
// with the built kelvo: a directory, an empty file, one line of 10 MB, binary
// garbage, NUL bytes, a Ctrl-Z in the middle, a file it may not read and a
// named pipe. Each ends as the door's rules say, never in a crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/fault_runs.h"

namespace {

using e2e::NodeFiles;

// Line 16, the log-on count, is 707: a minor milestone with the intervals 7
// and 700001, which a count of 100000 (an unreadable line 16) is not.
std::string DoorSys(const std::string& afterLine15 = "707\r\n") {
  std::string text;
  for (int line = 1; line <= 15; ++line) text += "line " + std::to_string(line) + "\r\n";
  return text + afterLine15;
}
const std::string milestoneConfig = "7\r\n700001\r\nThe Board\r\n";

// Bytes of every value but those that end a line or the file, and the digits,
// so that whatever reads them finds one line and no number.
std::string Garbage(size_t size) {
  std::mt19937 random(20260101);
  std::string bytes;
  while (bytes.size() < size) {
    char c = static_cast<char>(random() & 0xFF);
    if (c != '\r' && c != '\n' && c != '\x1A' && (c < '0' || c > '9')) bytes += c;
  }
  return bytes;
}

enum FileKind : uint8_t {
  fileBytes,       // a regular file holding the bytes
  fileDirectory,   // a directory of that name
  fileUnreadable,  // the bytes, mode 000
  filePipe,        // a named pipe that no one writes
};

enum Outcome : uint8_t {
  outcomeQuiet,      // no milestone: exit 0, nothing written anywhere
  outcomeNoDoorSys,  // "Can not find DOOR.SYS.", exit 1
  outcomeNoConfig,   // "Can not find ZAKELVO.CFG.", exit 1
  outcomeFatal4,     // the report "Unable to find SFDoors.Dat.", exit 0
  outcomeFatal5,     // the report "Error in SFDoors.Dat.", exit 0
};

struct DropFileCase {
  const char* what;
  const char* name;  // the file that is bad
  FileKind kind;
  std::string bytes;
  Outcome outcome;
};

// Root reads a file of mode 000 like any other.
Outcome UnreadableOutcome(Outcome forOthers, Outcome forRoot) {
  return geteuid() == 0 ? forRoot : forOthers;
}

std::vector<DropFileCase> Cases() {
  const std::string tenMegabytes(10 << 20, '7');
  return {
      {"DOOR.SYS a directory", "DOOR.SYS", fileDirectory, "", outcomeNoDoorSys},
      {"DOOR.SYS empty", "DOOR.SYS", fileBytes, "", outcomeQuiet},
      {"DOOR.SYS line 16 of 10 MB", "DOOR.SYS", fileBytes, DoorSys(tenMegabytes), outcomeQuiet},
      {"DOOR.SYS garbage", "DOOR.SYS", fileBytes, Garbage(65536), outcomeQuiet},
      {"DOOR.SYS NUL bytes", "DOOR.SYS", fileBytes, DoorSys(std::string(64, '\0')), outcomeQuiet},
      {"DOOR.SYS Ctrl-Z before line 16", "DOOR.SYS", fileBytes,
       DoorSys("\x1A"
               "707\r\n"),
       outcomeQuiet},
      {"DOOR.SYS Ctrl-Z after line 16", "DOOR.SYS", fileBytes,
       DoorSys("707\x1A"
               "5\r\n"),
       outcomeFatal4},
      {"DOOR.SYS unreadable", "DOOR.SYS", fileUnreadable, DoorSys(),
       UnreadableOutcome(outcomeNoDoorSys, outcomeFatal4)},
      {"DOOR.SYS a named pipe", "DOOR.SYS", filePipe, "", outcomeNoDoorSys},

      {"ZAKELVO.CFG a directory", "ZAKELVO.CFG", fileDirectory, "", outcomeNoConfig},
      {"ZAKELVO.CFG empty", "ZAKELVO.CFG", fileBytes, "", outcomeQuiet},
      {"ZAKELVO.CFG line 1 of 10 MB", "ZAKELVO.CFG", fileBytes, tenMegabytes, outcomeQuiet},
      {"ZAKELVO.CFG garbage", "ZAKELVO.CFG", fileBytes, Garbage(65536), outcomeQuiet},
      {"ZAKELVO.CFG NUL bytes", "ZAKELVO.CFG", fileBytes, std::string(4096, '\0'), outcomeQuiet},
      {"ZAKELVO.CFG Ctrl-Z after line 1", "ZAKELVO.CFG", fileBytes,
       "7\r\n\x1A"
       "700001\r\n",
       outcomeFatal4},
      {"ZAKELVO.CFG unreadable", "ZAKELVO.CFG", fileUnreadable, milestoneConfig,
       UnreadableOutcome(outcomeNoConfig, outcomeFatal4)},
      {"ZAKELVO.CFG a named pipe", "ZAKELVO.CFG", filePipe, "", outcomeNoConfig},

      {"SFDoors.Dat a directory", "SFDoors.Dat", fileDirectory, "", outcomeFatal4},
      {"SFDoors.Dat empty", "SFDoors.Dat", fileBytes, "", outcomeFatal5},
      {"SFDoors.Dat line 1 of 10 MB", "SFDoors.Dat", fileBytes, tenMegabytes, outcomeFatal5},
      {"SFDoors.Dat garbage", "SFDoors.Dat", fileBytes, Garbage(65536), outcomeFatal5},
      {"SFDoors.Dat NUL bytes", "SFDoors.Dat", fileBytes, std::string(4096, '\0'), outcomeFatal5},
      {"SFDoors.Dat Ctrl-Z after line 3", "SFDoors.Dat", fileBytes,
       "1\r\nName\r\nCity\r\n\x1A"
       "0\r\n0\r\n45\r\n",
       outcomeFatal5},
      {"SFDoors.Dat unreadable", "SFDoors.Dat", fileUnreadable,
       "1\r\nName\r\n\r\n0\r\n0\r\n0\r\n45\r\n", outcomeFatal4},
      {"SFDoors.Dat a named pipe", "SFDoors.Dat", filePipe, "", outcomeFatal4},
  };
}

// The node around the bad file: DOOR.SYS and ZAKELVO.CFG that make a
// milestone, and no SFDoors.Dat unless it is the bad one, so that reaching
// the milestone shows as the report of its absence.
std::string MakeNode(const DropFileCase& c) {
  NodeFiles files = {{"DOOR.SYS", DoorSys()}, {"ZAKELVO.CFG", milestoneConfig}};
  files.erase(c.name);
  if (c.kind == fileBytes || c.kind == fileUnreadable) files[c.name] = c.bytes;
  std::string node = e2e::MakeNodeDirectory(files);
  std::string path = node + "/" + c.name;
  switch (c.kind) {
    case fileBytes:
      break;
    case fileDirectory:
      EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
    case fileUnreadable:
      EXPECT_EQ(chmod(path.c_str(), 0), 0);
      break;
    case filePipe:
      EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
  }
  return node;
}

void ExpectOutcome(const DropFileCase& c, const e2e::KelvoRun& run) {
  SCOPED_TRACE(c.what);
  EXPECT_FALSE(run.killed);
  EXPECT_EQ(run.errors, "");
  bool logged = run.files.contains("KELVOERR.LOG");
  switch (c.outcome) {
    case outcomeQuiet:
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, "");
      EXPECT_FALSE(logged);
      break;
    case outcomeNoDoorSys:
    case outcomeNoConfig:
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.output, c.outcome == outcomeNoDoorSys ? "Can not find DOOR.SYS.\r\n"
                                                          : "Can not find ZAKELVO.CFG.\r\n");
      EXPECT_FALSE(logged);
      break;
    case outcomeFatal4:
    case outcomeFatal5: {
      int code = c.outcome == outcomeFatal4 ? 4 : 5;
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(e2e::FatalCodeIn(run.output), code) << testing::PrintToString(run.output);
      std::vector<std::string> records;
      ASSERT_TRUE(logged);
      ASSERT_TRUE(e2e::SplitRecords(run.files.find("KELVOERR.LOG")->second, records));
      ASSERT_EQ(records.size(), 1u);
      EXPECT_NE(records[0].find(code == 4 ? "\r\nUnable to find SFDoors.Dat."
                                          : "\r\nError in SFDoors.Dat."),
                std::string::npos)
          << records[0];
      break;
    }
  }
}

// Every case at once: each report pauses for five seconds.
TEST(DropFileFaults, EachEndsAsTheRulesSay) {
  std::vector<DropFileCase> cases = Cases();
  std::vector<std::string> nodes;
  for (const DropFileCase& c : cases) nodes.push_back(MakeNode(c));
  std::vector<e2e::KelvoRun> runs = e2e::RunKelvoInEach(nodes);
  for (const std::string& node : nodes) e2e::RemoveNodeDirectory(node);
  for (size_t i = 0; i < cases.size(); ++i) ExpectOutcome(cases[i], runs[i]);
}

}  // namespace
