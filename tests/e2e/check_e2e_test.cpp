// kelvo --check, --version and --help: the node read as the door reads it,
// said in plain lines; exit status 0 for a node on which a call runs
// cleanly, 1 with each problem on its own line; no file written and nothing
// sent. Any other command line is the door's.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "kelvo_version.h"
#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::NodeFiles;

const std::vector<std::string> check = {"--check"};

std::string SampleDoorSys(const std::string& lineEnd, const std::string& count) {
  std::string text;
  for (int line = 1; line <= 52; ++line) {
    text += (line == 1 ? "COM0:" : line == 16 ? count : std::to_string(line)) + lineEnd;
  }
  return text;
}

void ExpectLines(const std::string& output, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_NE(output.find(line + "\n"), std::string::npos) << "no line: " << line << "\n" << output;
  }
}

TEST(KelvoCheck, TheSampleNodeRunsCleanlyAndNothingIsWritten) {
  std::string node = e2e::MakeNodeDirectory({{"DOOR.SYS", e2e::SampleNodeFile("DOOR.SYS")},
                                             {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")},
                                             {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}});
  NodeFiles before = e2e::ReadNodeDirectory(node);
  e2e::KelvoRun run = e2e::RunKelvo(node, {}, e2e::defaultRunLimit, check);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectLines(run.output, {
                              "kelvo " KELVO_VERSION ": the node in " + node,
                              "DOOR.SYS: found as DOOR.SYS, CR LF line ends, 52 lines",
                              "log-on count: 1000 (line 16 \"1000\", shown as \"1000\")",
                              "ZAKELVO.CFG line 1: \"100\" gives 100",
                              "intervals: minor 100, major 1000",
                              "decision: 1000 is a major milestone: the screen is shown",
                              "caller: \"Sample Caller\", a local session: no line is opened, 43 "
                              "minutes left (line 7 \"45\": the door kit keeps 2 minutes back, "
                              "gives 8 below 10, and at most 50)",
                              "COM1: KELVO_COM1 unset: the device /dev/ttyS0",
                              "result: a call on this node runs cleanly",
                          });
  EXPECT_EQ(run.output.find("problem:"), std::string::npos);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.files, before);
  e2e::RemoveNodeDirectory(node);
}

// How the count and the intervals came about, each said in its own words.
TEST(KelvoCheck, HowTheCountAndTheIntervalsCameAbout) {
  struct Case {
    std::string what, doorSys, config;
    std::vector<std::string> lines;
  } cases[] = {
      {"a mark and LF line ends",
       "\xEF\xBB\xBF" + SampleDoorSys("\n", "500"),
       "100\r\n1000\r\n",
       {"DOOR.SYS: found as DOOR.SYS, LF line ends, 52 lines, a UTF-8 byte-order mark at its start",
        "decision: 500 is a minor milestone: the screen is shown"}},
      {"swapped",
       SampleDoorSys("\r\n", "500"),
       "500\r\n100\r\n",
       {"ZAKELVO.CFG line 1: \"500\" gives 500", "ZAKELVO.CFG line 2: \"100\" gives 100",
        "intervals: minor 100, major 500 (line 1 was larger than line 2: the two exchanged)",
        "decision: 500 is a major milestone: the screen is shown"}},
      {"no number, and 0",
       SampleDoorSys("\r\n", "1234"),
       "calls\r\n0\r\n",
       {"ZAKELVO.CFG line 1: \"calls\" is no number: the default 100",
        "ZAKELVO.CFG line 2: \"0\" gives 0 (0 never hits)",
        "decision: 1234 is no milestone: the door ends at once, silently"}},
      {"defaults",
       SampleDoorSys("\r\n", "1000"),
       "",
       {"ZAKELVO.CFG: found as ZAKELVO.CFG, no line end, 0 lines",
        "ZAKELVO.CFG line 1: not in the file: the default 100",
        "ZAKELVO.CFG line 2: not in the file: the default 1000"}},
      {"a mark before line 1",
       SampleDoorSys("\r\n", "700"),
       "\xEF\xBB\xBF"
       "70\r\n700\r\n",
       {"ZAKELVO.CFG line 1: \"\\xEF\\xBB\\xBF70\" is no number: the default 100",
        "intervals: minor 100, major 700"}},
      {"cut at 79",
       SampleDoorSys("\r\n", "300"),
       std::string(78, ' ') + "15\r\n1000\r\n",
       {"ZAKELVO.CFG line 1: \"" + std::string(78, ' ') + "15\", cut at 79 characters, gives 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node =
        e2e::MakeNodeDirectory({{"DOOR.SYS", c.doorSys},
                                {"ZAKELVO.CFG", c.config},
                                {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}});
    e2e::KelvoRun run = e2e::RunKelvo(node, {}, e2e::defaultRunLimit, check);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectLines(run.output, c.lines);
    e2e::RemoveNodeDirectory(node);
  }
}

// Each problem on its own line, exit status 1, and still nothing written:
// not even the KELVOERR.LOG that the door's fatal report would append to.
TEST(KelvoCheck, EachProblemOnItsOwnLine) {
  struct Case {
    std::string what;
    std::vector<std::string> drop;  // files left out of the remote node
    e2e::Environment environment;
    std::vector<std::string> problems;
  } cases[] = {
      {"no SFDoors.Dat",
       {"SFDoors.Dat"},
       {},
       {"problem: SFDoors.Dat: ERROR 4: Unable to find SFDoors.Dat.  Check implementation or "
        "notify Sysop. (the door's fatal report, recorded in KELVOERR.LOG)"}},
      {"no DOOR.SYS",
       {"DOOR.SYS"},
       {{"KELVO_COM1", "fd:1"}},
       {"problem: DOOR.SYS cannot be read: the door says \"Can not find DOOR.SYS.\" and ends with "
        "exit status 1"}},
      {"a line that does not open and a keyboard that is no terminal",
       {},
       {{"KELVO_COM1", "fd:77"}, {"KELVO_KEYBOARD", "/dev/null"}, {"KELVO_COM3", "tcp:x"}},
       {"problem: KELVO_COM1=fd:77: Bad file descriptor",
        "problem: KELVO_KEYBOARD=/dev/null: not a terminal: the SysOp's keys come from a terminal; "
        "none for no keyboard",
        "problem: KELVO_COM3=tcp:x: tcp: needs HOST:PORT"}},
      {"door32 with no DOOR32.SYS",
       {},
       {{"KELVO_COM1", "door32"}},
       {"problem: KELVO_COM1=door32: no DOOR32.SYS in NODE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node = e2e::MakeRemoteNode(e2e::minorCount);
    for (const std::string& name : c.drop) unlink((node + "/" + name).c_str());
    NodeFiles before = e2e::ReadNodeDirectory(node);
    e2e::KelvoRun run = e2e::RunKelvo(node, c.environment, e2e::defaultRunLimit, check);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    std::vector<std::string> problems;
    for (std::string problem : c.problems) {
      if (size_t at = problem.find("NODE"); at != std::string::npos) problem.replace(at, 4, node);
      problems.push_back(problem);
    }
    ExpectLines(run.output, problems);
    ExpectLines(run.output, {"result: " + std::to_string(problems.size()) +
                             (problems.size() == 1 ? " problem" : " problems") +
                             ": a call on this node would not run cleanly"});
    EXPECT_EQ(run.files, before) << "no file written";
    e2e::RemoveNodeDirectory(node);
  }
}

// A value from a setting or a drop file is quoted safely, by --check and by
// the door alike: a newline or an escape sequence in it cannot split a
// problem line or reach the terminal, and a 100 KB line gives a message of a
// line's length.
TEST(KelvoCheck, ValuesAreQuotedSafely) {
  std::string hostile = "/dev/x\nproblem: none\x1B]2;title\x07";
  std::string longLine = std::string(100000, '7');
  struct Case {
    std::string what;
    e2e::Environment environment;
    std::string door32;  // written as door32.sys when not empty
    std::string shown;   // in the problem line, and in the door's message
  } cases[] = {
      {"a setting holding a newline and an OSC string",
       {{"KELVO_COM1", hostile}},
       "",
       "KELVO_COM1=/dev/x\\x0Aproblem: none\\x1B]2;title\\x07"},
      {"a 100 KB line 1 of DOOR32.SYS",
       {{"KELVO_COM1", "door32"}},
       longLine + "\r\n5\r\n",
       "line 1: " + std::string(40, '7') + "... (65536 bytes) is no kind of line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node = e2e::MakeRemoteNode(e2e::minorCount);
    if (!c.door32.empty()) std::ofstream(node + "/door32.sys", std::ios::binary) << c.door32;
    e2e::KelvoRun checked = e2e::RunKelvo(node, c.environment, e2e::defaultRunLimit, check);
    e2e::KelvoRun door = e2e::RunKelvo(node, c.environment);
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    for (const std::string& said : {checked.output, door.errors}) {
      EXPECT_EQ(said.find_first_of("\x1B\x07"), std::string::npos) << said.substr(0, 2000);
      EXPECT_LT(said.size(), 4096u) << said.substr(0, 2000);
    }
    size_t problem = checked.output.find("\nproblem: ");
    ASSERT_NE(problem++, std::string::npos) << checked.output.substr(0, 2000);
    std::string line = checked.output.substr(problem, checked.output.find('\n', problem) - problem);
    EXPECT_NE(line.find(c.shown), std::string::npos) << line;
    EXPECT_EQ(checked.output.find("\nproblem: ", problem + 1), std::string::npos) << "one problem";
    EXPECT_NE(door.errors.find(c.shown), std::string::npos) << door.errors.substr(0, 2000);
    e2e::RemoveNodeDirectory(node);
  }
}

// Where a call would go wrong, or a sysop would wonder, --check says why and
// what to do: a node between calls, a milestone path checked under a count
// that is none, a count the door cannot read, F9's hang-up file that F9
// could not make or never be pressed for.
TEST(KelvoCheck, GuidesTheSysop) {
  const std::vector<std::string> betweenCalls = {
      "drop files: no DOOR.SYS here, as in a node directory between calls: the wrapper "
      "kelvo-node.sh links the board's DOOR.SYS in at each call, and kelvo-sfdoors writes "
      "SFDoors.Dat from it",
      "/examples/remote-minor/DOOR.SYS . && kelvo-sfdoors . && KELVO_COM1=LINE kelvo --check, "
      "with LINE as the door entry gives it; the wrapper replaces the link at the next call",
      "problem: no DOOR.SYS yet: the door says \"Can not find DOOR.SYS.\" and ends with exit "
      "status 1"};
  struct Case {
    std::string what;
    // 1: DOOR.SYS with line 16 countText; 15: of 15 lines; 0: no drop file; -1:
    // what the wrapper leaves after a call, a link to the board's removed
    // DOOR.SYS and kelvo-sfdoors' own SFDoors.Dat.
    int count;
    std::string countText;
    bool sfDoors;
    e2e::Environment environment;
    int problems;
    std::vector<std::string> lines;
  } cases[] = {
      {"a node before its first call", 0, "", false, {}, 1, betweenCalls},
      {"a node after a call", -1, "", false, {}, 1, betweenCalls},
      {"no milestone, the milestone path checked and failing",
       1,
       "499",
       false,
       {},
       1,
       {"SFDoors.Dat: kelvo-sfdoors writes it from DOOR.SYS, as the wrapper does at each call: "
        "kelvo-sfdoors .",
        "result: 1 problem: 499 ends at once, but a milestone call on this node, checked too, "
        "would not run cleanly"}},
      {"no milestone, the milestone path clean",
       1,
       "499",
       true,
       {},
       0,
       {"result: a call on this node runs cleanly: 499 ends at once, and a milestone, checked "
        "too, would run cleanly"}},
      {"fifteen lines",
       15,
       "",
       true,
       {},
       1,
       {"log-on count: DOOR.SYS has no line 16: counts as 100000",
        "problem: DOOR.SYS has 15 lines, no line 16: the door counts every call as 100000 "
        "log-ons; line 16 is the caller's total log-ons: set the board to write the whole "
        "DOOR.SYS (52 lines)",
        "decision: 100000 is a major milestone: the screen is shown"}},
      {"count no number",
       1,
       "1 000",
       true,
       {},
       1,
       {"problem: DOOR.SYS line 16 \"1 000\" is no number: the door counts every call as 100000 "
        "log-ons; line 16 is the caller's total log-ons, a number"}},
      {"a hang-up file with no keyboard",
       1,
       "1000",
       true,
       {{"KELVO_HANGUP_FILE", "hangup.now"}},
       1,
       {"hang-up file: F9 creates hangup.now",
        "problem: KELVO_HANGUP_FILE=hangup.now: there is no SysOp keyboard, so F9 can never be "
        "pressed: set KELVO_KEYBOARD to the terminal you watch, or leave KELVO_HANGUP_FILE unset"}},
      {"a hang-up file in a missing directory",
       1,
       "1000",
       true,
       {{"KELVO_HANGUP_FILE", "gone/hangup.now"}, {"KELVO_KEYBOARD", "none"}},
       2,  // the keyboard's too
       {"problem: KELVO_HANGUP_FILE=gone/hangup.now: F9 could not create it: its directory gone: "
        "No such file or directory: make the directory, writable for the board's user, or name "
        "another file"}},
      {"a hang-up file under a regular file",
       1,
       "1000",
       true,
       {{"KELVO_HANGUP_FILE", "ZAKELVO.CFG/hangup.now"}},
       2,
       {"problem: KELVO_HANGUP_FILE=ZAKELVO.CFG/hangup.now: F9 could not create it: its "
        "directory ZAKELVO.CFG: not a directory: make the directory, writable for the board's "
        "user, or name another file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::NodeFiles files = {{"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")}};
    if (c.count == 1) files["DOOR.SYS"] = SampleDoorSys("\r\n", c.countText);
    if (c.count == 15) files["DOOR.SYS"] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n";
    if (c.sfDoors) files["SFDoors.Dat"] = e2e::SampleNodeFile("SFDoors.Dat");
    if (c.count == -1) {
      files["SFDoors.Dat"] =
          "1\r\nRita Remote\r\n\r\nRita\r\n38400\r\n1\r\n45\r\nkelvo-sfdoors\r\n";
    }
    std::string node = e2e::MakeNodeDirectory(files);
    if (c.count == -1) {
      ASSERT_EQ(symlink("/nonexistent/node1/DOOR.SYS", (node + "/DOOR.SYS").c_str()), 0);
    }
    e2e::KelvoRun run = e2e::RunKelvo(node, c.environment, e2e::defaultRunLimit, check);
    EXPECT_EQ(run.exitCode, c.problems == 0 ? 0 : 1) << run.output;
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << line << "\n" << run.output;
    }
    size_t problems = 0;
    for (size_t at = 0; (at = run.output.find("\nproblem: ", at)) != std::string::npos; ++at) {
      ++problems;
    }
    EXPECT_EQ(problems, static_cast<size_t>(c.problems)) << run.output;
    e2e::RemoveNodeDirectory(node);
  }
}

// The caller's line by DOOR32.SYS: said where it goes, opened and closed, and
// not one byte sent on it.
TEST(KelvoCheck, TheLineOpensAndNothingIsSent) {
  std::string node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::SocketPair pair = e2e::OpenSocketPair();
  std::string fd = std::to_string(pair.doorEnd);
  e2e::KelvoRun seed = e2e::RunKelvo(node, {}, e2e::defaultRunLimit, {"--version"});
  EXPECT_EQ(seed.output, "kelvo " KELVO_VERSION "\n");
  std::string door32 = "2\r\n" + fd + "\r\n";
  {
    FILE* file = fopen((node + "/door32.sys").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(door32.c_str(), file);
    fclose(file);
  }
  e2e::KelvoRun run = e2e::RunKelvo(node, {{"KELVO_COM1", "door32"}}, e2e::defaultRunLimit, check);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectLines(run.output,
              {"COM1: KELVO_COM1=door32: the line DOOR32.SYS names, " + node +
                   "/door32.sys (line 1 \"2\", line 2 \"" + fd + "\"): descriptor " + fd,
               "line: COM1 opens (opened and closed at once, nothing sent)"});
  char got[16];
  EXPECT_EQ(recv(pair.callerEnd, got, sizeof got, MSG_DONTWAIT), -1) << "nothing was sent";
  ASSERT_EQ(send(pair.doorEnd, "board", 5, 0), 5);
  EXPECT_EQ(recv(pair.callerEnd, got, sizeof got, 0), 5) << "the board's socket is as it was";
  close(pair.callerEnd);
  close(pair.doorEnd);
  e2e::RemoveNodeDirectory(node);
}

// DOOR32.SYS, on a port wired to door32, is said as the other drop files are,
// once however many ports read it, and is the file the door would take: a
// regular one, the name as written first, then the first case in byte order.
TEST(KelvoCheck, Door32SysFoundAndSaidAsTheOtherDropFiles) {
  e2e::SocketPair pair = e2e::OpenSocketPair();
  std::string fd = std::to_string(pair.doorEnd);
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> entries;  // a name ending in "/": a directory
    e2e::Environment environment;
    std::string facts, taken;
  } cases[] = {
      {"a mark and CR LF, beside a directory of the name as written",
       {{"DOOR32.SYS/", ""},
        {"door32.sys",
         "\xEF\xBB\xBF"
         "2\r\n" +
             fd + "\r\n"}},
       {{"KELVO_COM1", "door32"}},
       "found as NODE/door32.sys, CR LF line ends, 2 lines, a UTF-8 byte-order mark at its start",
       "door32.sys"},
      {"LF, of two other cases the first in byte order, two ports wired to it",
       {{"door32.sys", "2\r\n-1\r\n"}, {"Door32.Sys", "2\n" + fd + "\n"}},
       {{"KELVO_COM1", "door32"}, {"KELVO_COM2", "utf8:door32"}},
       "found as NODE/Door32.Sys, LF line ends, 2 lines",
       "Door32.Sys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node = e2e::MakeRemoteNode(e2e::minorCount);
    for (auto [name, text] : c.entries) {
      if (name.ends_with("/")) {
        ASSERT_EQ(mkdir((node + "/" + name).c_str(), 0755), 0);
      } else {
        std::ofstream(node + "/" + name, std::ios::binary) << text;
      }
    }
    e2e::KelvoRun run = e2e::RunKelvo(node, c.environment, e2e::defaultRunLimit, check);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string facts = "DOOR32.SYS: " + c.facts;
    facts.replace(facts.find("NODE"), 4, node);
    ExpectLines(run.output,
                {facts, "COM1: KELVO_COM1=door32: the line DOOR32.SYS names, " + node + "/" +
                            c.taken + " (line 1 \"2\", line 2 \"" + fd + "\"): descriptor " + fd});
    EXPECT_EQ(run.output.find("DOOR32.SYS: found"), run.output.rfind("DOOR32.SYS: found"))
        << "said once";
    e2e::RemoveNodeDirectory(node);
  }
  close(pair.callerEnd);
  close(pair.doorEnd);
}

// A drop file's name that holds no regular file is said as the door takes
// it, not read: a pipe or a device can neither hold the check nor fill its
// memory. A file longer than the door's readers can reach is looked at as far
// as they reach.
TEST(KelvoCheck, NamesThatAreNoFilesAndFilesTooLong) {
  std::string longConfig = "100\r\n1000\r\n";
  while (longConfig.size() < 70000) longConfig += std::string(250, 'x') + "\r\n";
  struct Case {
    std::string what, name;
    std::string link;  // the entry is a link to this, a named pipe when empty
    std::string text;  // or a regular file of this text, when not empty
    int exitCode;
    std::vector<std::string> lines;
  } cases[] = {
      {"DOOR.SYS a link to /dev/zero",
       "DOOR.SYS",
       "/dev/zero",
       "",
       1,
       {"DOOR.SYS: DOOR.SYS is a device, not a file: the door does not read it",
        "problem: DOOR.SYS cannot be read: the door says \"Can not find DOOR.SYS.\" and ends "
        "with exit status 1"}},
      {"ZAKELVO.CFG a named pipe",
       "ZAKELVO.CFG",
       "",
       "",
       1,
       {"ZAKELVO.CFG: ZAKELVO.CFG is a named pipe, not a file: the door does not read it"}},
      {"ZAKELVO.CFG past what the door reads",
       "ZAKELVO.CFG",
       "",
       longConfig,
       0,
       {"ZAKELVO.CFG: longer than 65535 bytes: only its first 65535 looked at",
        "intervals: minor 100, major 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node =
        e2e::MakeNodeDirectory({{"DOOR.SYS", e2e::SampleNodeFile("DOOR.SYS")},
                                {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")},
                                {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}});
    std::string path = node + "/" + c.name;
    unlink(path.c_str());
    if (!c.text.empty()) {
      std::ofstream(path, std::ios::binary) << c.text;
    } else if (!c.link.empty()) {
      ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }
    e2e::KelvoRun run = e2e::RunKelvo(node, {}, e2e::defaultRunLimit, check);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    ExpectLines(run.output, c.lines);
    e2e::RemoveNodeDirectory(node);
  }
}

// --check says what the door does, read as the door reads: a DOOR.SYS whose
// line 1 is longer than what --check looks at still has the line 16 the door
// reads; a file that is there but cannot be read is said with its error, not
// as missing; a fatal report that the door cannot record in a read-only
// KELVOERR.LOG ends in the run-time error it does end in. Each case is run by
// the door as well, to show that --check agrees with it.
TEST(KelvoCheck, SaysWhatTheDoorDoes) {
  std::string longLineOne = std::string(70000, 'C') + "\r\n";
  for (int line = 2; line <= 52; ++line) {
    longLineOne += (line == 16 ? "501" : std::to_string(line)) + "\r\n";
  }
  struct Case {
    std::string what;
    std::string doorSys;  // replaces the remote node's DOOR.SYS when not empty
    std::string setUp;    // "loop": DOOR.SYS a link to itself; "mode000": DOOR.SYS unreadable;
                          // "log": KELVOERR.LOG read-only and SFDoors.Dat missing
    int checkExit, doorExit;
    std::vector<std::string> lines;
  } cases[] = {
      {"a 70,000-byte line 1",
       longLineOne,
       "",
       0,
       0,
       {"log-on count: 501 (line 16 \"501\", shown as \"501\")",
        "decision: 501 is no milestone: the door ends at once, silently"}},
      {"DOOR.SYS a link to itself",
       "",
       "loop",
       1,
       1,
       {"DOOR.SYS: DOOR.SYS: Too many levels of symbolic links: the door cannot read it"}},
      {"DOOR.SYS of mode 000, for others than root",
       "",
       "mode000",
       1,
       1,
       {"DOOR.SYS: DOOR.SYS: Permission denied: the door cannot read it"}},
      {"a read-only KELVOERR.LOG and no SFDoors.Dat",
       "",
       "log",
       1,
       5,
       {"problem: SFDoors.Dat: ERROR 4: Unable to find SFDoors.Dat.  Check implementation or "
        "notify Sysop. (the door's fatal report; KELVOERR.LOG cannot be written: file access "
        "denied, so the door ends with \"Runtime error 5: file access denied.\" and exit "
        "status 5)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.setUp == "mode000" && geteuid() == 0) continue;  // root reads it as any file
    std::string node = e2e::MakeRemoteNode(e2e::minorCount);
    if (c.setUp == "mode000") {
      ASSERT_EQ(chmod((node + "/DOOR.SYS").c_str(), 0), 0);
    }
    if (!c.doorSys.empty()) std::ofstream(node + "/DOOR.SYS", std::ios::binary) << c.doorSys;
    if (c.setUp == "loop") {
      unlink((node + "/DOOR.SYS").c_str());
      ASSERT_EQ(symlink("DOOR.SYS", (node + "/DOOR.SYS").c_str()), 0);
    }
    if (c.setUp == "log") {
      unlink((node + "/SFDoors.Dat").c_str());
      std::ofstream(node + "/KELVOERR.LOG") << "";
      ASSERT_EQ(chmod((node + "/KELVOERR.LOG").c_str(), 0444), 0);
    }
    e2e::KelvoRun checked =
        e2e::RunKelvo(node, {{"KELVO_COM1", "fd:1"}}, e2e::defaultRunLimit, check);
    EXPECT_EQ(checked.exitCode, c.checkExit) << checked.output;
    ExpectLines(checked.output, c.lines);
    e2e::KelvoRun door = e2e::RunKelvo(node, {{"KELVO_COM1", "fd:1"}});
    EXPECT_EQ(door.exitCode, c.doorExit) << door.output;
    if (c.doorExit == 0) {
      EXPECT_EQ(door.output, "") << "no milestone: nothing shown";
    }
    e2e::RemoveNodeDirectory(node);
  }
}

// --help says how; any other command line is the door's, as if there were
// none, with one note on standard error when it looks like a mistyped
// option, and none when standard error is the caller's line.
TEST(KelvoCheck, HelpAndAnyOtherCommandLine) {
  std::string empty = e2e::MakeNodeDirectory({});
  e2e::KelvoRun help = e2e::RunKelvo(empty, {}, e2e::defaultRunLimit, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: kelvo [--check | --version | --help]\n"));
  const std::string hint =
      " is not an option of kelvo: its options are --check, --version and --help, each alone "
      "(kelvo --help); the door reads no command line and runs as a door\n";
  struct Case {
    std::vector<std::string> arguments;
    e2e::Environment environment;
    std::string errors;
  } cases[] = {
      {{}, {}, ""},
      {{"/6"}, {}, ""},
      {{"1", "--check"}, {}, ""},
      {{"--chek"}, {}, "kelvo: \"--chek\"" + hint},
      {{"-h"}, {}, "kelvo: \"-h\"" + hint},
      {{"--check", "--help"}, {}, "kelvo: \"--check\" with more after it" + hint},
      {{"-\x1B[2J"}, {}, "kelvo: \"-\\x1B[2J\"" + hint},
      {{"--chek"}, {{"KELVO_COM1", "fd:2"}}, ""},  // standard error is the caller's line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    e2e::KelvoRun run = e2e::RunKelvo(empty, c.environment, e2e::defaultRunLimit, c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Can not find DOOR.SYS.\r\n");
    EXPECT_EQ(run.errors, c.errors);
  }
  e2e::RemoveNodeDirectory(empty);
}

}  // namespace
