// The built kelvo-sfdoors on node directories as boards leave them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "sysop/run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string fixtures = KELVO_SOURCE_DIR "/tests/fixtures/sfdoors/";

ProgramResult SfDoors(std::vector<std::string> args) {
  ProgramRun run;
  run.args = args;
  run.args.insert(run.args.begin(), KELVO_SFDOORS_BINARY);
  return RunProgram(run);
}

// What a line of DOOR.SYS that cannot be read is followed by: what to do.
const std::string doorSysLayout =
    " (the door reads the standard DOOR.SYS: look at the drop file the board writes for this "
    "door)";

void CopyFixture(const std::string& board, const TempDir& node) {
  for (const auto& entry : fs::directory_iterator(fixtures + board)) {
    fs::copy_file(entry.path(), node / entry.path().filename().string());
  }
}

std::set<std::string> Names(const TempDir& node) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(node.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void SetAge(const std::string& path, int secondsAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

std::string Made(const std::string& firstLines) {
  return firstLines + "kelvo-sfdoors\r\n";
}

TEST(SfDoorsProgram, WritesSfDoorsFromEachBoardsDoorSys) {
  struct Case {
    std::string board, doorSys, sfDoors, password;
  } cases[] = {
      {"synchronet", "DOOR.SYS", Made("7\r\nAda Lovelace\r\n\r\nAda\r\n38400\r\n1\r\n59\r\n"),
       "hunter2"},
      {"synchronet-local", "door.sys", Made("7\r\nAda Lovelace\r\n\r\nAda\r\n0\r\n0\r\n59\r\n"),
       "hunter2"},
      {"mystic", "DOOR.SYS", Made("12\r\nGrace Hopper\r\n\r\nGrace\r\n38400\r\n1\r\n45\r\n"),
       "cobol59"},
      {"wwiv", "door.sys", Made("42\r\nAlan Turing\r\n\r\nAlan\r\n38400\r\n1\r\n30\r\n"), ""},
      {"enigma", "DOOR.SYS",
       Made("5\r\nMargaret Hamilton\r\n\r\nMargaret\r\n57600\r\n1\r\n256\r\n"), "NOPE"},
      {"gap31", "DOOR.SYS", Made("1\r\nRick Smith\r\n\r\nRick\r\n2400\r\n2\r\n126\r\n"),
       "PASSWORD"},
      {"dosemu", "door.sys",
       Made("31\r\nKATHERINE JOHNSON\r\n\r\nKATHERINE\r\n19200\r\n1\r\n40\r\n"), "REDSTONE"},
  };
  for (const Case& c : cases) {
    TempDir node;
    CopyFixture(c.board, node);
    ProgramResult result = SfDoors({node.path()});
    EXPECT_EQ(result.exitCode, 0) << c.board;
    EXPECT_EQ(result.err, "") << c.board;
    EXPECT_EQ(result.out, "") << c.board;
    EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"), c.sfDoors) << c.board;
    if (!c.password.empty()) {
      EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat").find(c.password), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(node / c.doorSys), ReadFileBytes(fixtures + c.board + "/" + c.doorSys));
    EXPECT_EQ(Names(node), (std::set<std::string>{c.doorSys, "SFDoors.Dat"})) << c.board;
  }
}

TEST(SfDoorsProgram, ReadsTheDoorSysTheDoorReads) {
  // With two names the door opens the exact one, so the companion must too.
  TempDir node;
  fs::copy_file(fixtures + "synchronet/DOOR.SYS", node / "DOOR.SYS");
  fs::copy_file(fixtures + "wwiv/door.sys", node / "door.sys");
  EXPECT_EQ(SfDoors({node.path()}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"),
            Made("7\r\nAda Lovelace\r\n\r\nAda\r\n38400\r\n1\r\n59\r\n"));
}

TEST(SfDoorsProgram, ReplacesItsOwnFileFromTheLastCaller) {
  TempDir node;
  CopyFixture("synchronet", node);
  ASSERT_EQ(SfDoors({node.path()}).exitCode, 0);
  fs::copy_file(fixtures + "mystic/DOOR.SYS", node / "DOOR.SYS",
                fs::copy_options::overwrite_existing);
  ProgramResult result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"),
            Made("12\r\nGrace Hopper\r\n\r\nGrace\r\n38400\r\n1\r\n45\r\n"));
}

TEST(SfDoorsProgram, NeverOverwritesTheBoardsOwnSfDoors) {
  const std::string board = "7\r\nAda Lovelace\r\nhunter2\r\nAda\r\n38400\r\n1\r\n59\r\n50709\r\n";
  TempDir node;
  CopyFixture("synchronet", node);
  WriteFileBytes(node / "SFDOORS.DAT", board);
  // Ours from an earlier call: the door would open it first, by its exact name.
  WriteFileBytes(node / "SFDoors.Dat", Made("1\r\nOld Caller\r\n\r\nOld\r\n0\r\n0\r\n9\r\n"));
  SetAge(node / "DOOR.SYS", 60);
  ProgramResult result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFileBytes(node / "SFDOORS.DAT"), board);
  EXPECT_EQ(Names(node), (std::set<std::string>{"DOOR.SYS", "SFDOORS.DAT"}));

  fs::remove(node / "DOOR.SYS");  // a board that writes only SFDOORS.DAT
  result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(node / "SFDOORS.DAT"), board);
}

TEST(SfDoorsProgram, RefusesABoardsSfDoorsOlderThanDoorSys) {
  const std::string board = "3\r\nSomeone Else\r\n\r\nSomeone\r\n2400\r\n1\r\n10\r\n1\r\n";
  TempDir node;
  CopyFixture("synchronet", node);
  WriteFileBytes(node / "sfdoors.dat", board);
  SetAge(node / "sfdoors.dat", 3600);
  ProgramResult result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.err.find("kelvo-sfdoors: " + node / "sfdoors.dat" + " is older than DOOR.SYS"),
            0u)
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_EQ(ReadFileBytes(node / "sfdoors.dat"), board);
  EXPECT_EQ(Names(node), (std::set<std::string>{"DOOR.SYS", "sfdoors.dat"}));
}

TEST(SfDoorsProgram, SaysWhatItCouldNotReadOnOneLine) {
  std::string doorSys = ReadFileBytes(fixtures + "synchronet/DOOR.SYS");
  doorSys.replace(doorSys.find("\n59\n"), 4, "\nlots\n");
  struct Case {
    std::string name, doorSys;
    std::string err;
    int exitCode;
  } cases[] = {
      {"DOOR.SYS", doorSys,
       "DOOR.SYS line 19: minutes left \"lots\" is not a number" + doorSysLayout, 2},
      {"Door.Sys", "COM1:\n38400\n",
       "Door.Sys line 10: caller's name missing: the file ends after line 2" + doorSysLayout, 2},
      {"", "",
       "DOOR.SYS: no DOOR.SYS in any name case: run kelvo-sfdoors after the board's DOOR.SYS for "
       "this caller is there (the wrapper links it in)",
       2},
  };
  for (const Case& c : cases) {
    TempDir node;
    if (!c.name.empty()) WriteFileBytes(node / c.name, c.doorSys);
    // Ours from the last caller goes: the door must not show that caller.
    WriteFileBytes(node / "SFDoors.Dat", Made("1\r\nOld Caller\r\n\r\nOld\r\n0\r\n0\r\n9\r\n"));
    ProgramResult result = SfDoors({node.path()});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(result.err, "kelvo-sfdoors: " + node / c.err + "\n");
    EXPECT_FALSE(fs::exists(node / "SFDoors.Dat")) << c.err;
  }

  ProgramResult result = SfDoors({"/nonexistent/node1"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "kelvo-sfdoors: /nonexistent/node1: No such file or directory\n");

  // A path is shown as the door shows one: the SysOp's terminal is given no
  // command, and the message stays one line.
  TempDir parent;
  std::string odd = parent / "node\x1B]2;x\a\n1";
  fs::create_directory(odd);
  result = SfDoors({odd});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("node\\x1B]2;x\\x07\\x0A1/DOOR.SYS: no DOOR.SYS in any name case"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find_first_of("\x1B\a"), std::string::npos) << result.err;
}

// Whatever stands in a node under a drop file's name, the program ends at
// once with one short line; only a regular file is read, and at most what
// the door would read of it.
TEST(SfDoorsProgram, ReadsOnlyRegularFilesOfADropFilesSize) {
  const std::string synchronet = ReadFileBytes(fixtures + "synchronet/DOOR.SYS");
  std::string longLine = "COM1:" + std::string(60'000, 'x') + "\r\n" + synchronet;
  enum Kind { fifo, directory, devZero, danglingLink, bigFile, longFirstLine };
  const std::string notRead =
      ": the door reads only a regular file or a link to one; put the DOOR.SYS the board wrote "
      "for this caller there";
  struct Case {
    const char* what;
    std::string name;
    Kind kind;
    int exitCode;
    std::string err;  // after "kelvo-sfdoors: NODE/"
  } cases[] = {
      {"FIFO DOOR.SYS", "DOOR.SYS", fifo, 2, "DOOR.SYS: a named pipe, not a file" + notRead},
      {"directory DOOR.SYS", "DOOR.SYS", directory, 2,
       "DOOR.SYS: a directory, not a file" + notRead},
      {"/dev/zero DOOR.SYS", "DOOR.SYS", devZero, 2, "DOOR.SYS: a device, not a file" + notRead},
      {"DOOR.SYS a link to a missing file", "DOOR.SYS", danglingLink, 2,
       "DOOR.SYS: a link to a missing file (/nonexistent/DOOR.SYS)" + notRead},
      {"100 MB DOOR.SYS", "DOOR.SYS", bigFile, 2,
       "DOOR.SYS: larger than 65535 bytes, more than the door reads of a drop file"},
      {"60 KB line 1", "DOOR.SYS", longFirstLine, 2,
       "DOOR.SYS line 1: port \"COM1:" + std::string(35, 'x') +
           "\"... (60005 bytes) is not COM0: to COM4:" + doorSysLayout},
      {"FIFO SFDoors.Dat", "SFDoors.Dat", fifo, 3,
       "SFDoors.Dat: a named pipe, not a file: the door cannot read it, and it is not "
       "replaced; remove it"},
      {"directory SFDoors.Dat", "SFDoors.Dat", directory, 3,
       "SFDoors.Dat: a directory, not a file: the door cannot read it, and it is not "
       "replaced; remove it"},
      {"SFDoors.Dat a link to a missing file", "SFDoors.Dat", danglingLink, 3,
       "SFDoors.Dat: a link to a missing file (/nonexistent/DOOR.SYS): the door cannot read it, "
       "and it is not replaced; remove it"},
  };
  for (const Case& c : cases) {
    TempDir node;
    std::string path = node / c.name;
    if (c.name != "DOOR.SYS") WriteFileBytes(node / "DOOR.SYS", synchronet);
    switch (c.kind) {
      case fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
      case directory:
        fs::create_directory(path);
        break;
      case devZero:
        fs::create_symlink("/dev/zero", path);
        break;
      case danglingLink:
        fs::create_symlink("/nonexistent/DOOR.SYS", path);
        break;
      case bigFile:
        WriteFileBytes(path, synchronet);
        fs::resize_file(path, 100'000'000);  // sparse: no disk taken
        break;
      case longFirstLine:
        WriteFileBytes(path, longLine);
        break;
    }
    ProgramResult result = SfDoors({node.path()});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(result.err, "kelvo-sfdoors: " + node / c.err + "\n") << c.what;
    if (c.name == "DOOR.SYS") {
      EXPECT_FALSE(fs::exists(node / "SFDoors.Dat")) << c.what;
    }
  }
}

// A variant of the name that is no file hides nothing: the door reads the
// regular file, and so does the program.
TEST(SfDoorsProgram, AVariantThatIsNoFileHidesNothing) {
  TempDir node;
  fs::create_directory(node / "DOOR.SYS");
  fs::create_directory(node / "sfdoors.dat");
  fs::copy_file(fixtures + "wwiv/door.sys", node / "door.sys");
  ProgramResult result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"),
            Made("42\r\nAlan Turing\r\n\r\nAlan\r\n38400\r\n1\r\n30\r\n"));
}

TEST(SfDoorsProgram, SkipsAByteOrderMarkAndShowsInvisibleBytes) {
  std::string doorSys = ReadFileBytes(fixtures + "synchronet/DOOR.SYS");
  TempDir node;
  WriteFileBytes(node / "DOOR.SYS", "\xEF\xBB\xBF" + doorSys);
  ProgramResult result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"),
            Made("7\r\nAda Lovelace\r\n\r\nAda\r\n38400\r\n1\r\n59\r\n"));

  WriteFileBytes(node / "DOOR.SYS", "\xEF\xBB\xBF\x1B[2J" + doorSys);
  result = SfDoors({node.path()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "kelvo-sfdoors: " + node / "DOOR.SYS" +
                " line 1: port \"\\x1B[2JCOM1:\" is not COM0: to COM4:" + doorSysLayout + "\n");
}

TEST(SfDoorsProgram, SaysWhenItCannotWrite) {
  TempDir node;
  CopyFixture("enigma", node);
  ProgramRun run;
  run.args = {KELVO_SFDOORS_BINARY, node.path()};
  run.noFileGrowth = true;
  ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.err, "kelvo-sfdoors: " + node / "SFDoors.Dat" + ": File too large\n");
  EXPECT_EQ(Names(node), std::set<std::string>{"DOOR.SYS"});
}

TEST(SfDoorsProgram, Usage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool usageOnStdout, usageOnStderr;
  } cases[] = {
      {{}, 1, false, true},         {{"a", "b"}, 1, false, true}, {{"-x", "a"}, 1, false, true},
      {{"--help"}, 0, true, false}, {{"-h"}, 0, true, false},
  };
  for (const Case& c : cases) {
    ProgramResult result = SfDoors(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out.find("Usage: kelvo-sfdoors NODE-DIR\n") != std::string::npos,
              c.usageOnStdout);
    EXPECT_EQ(result.err.find("Usage: kelvo-sfdoors NODE-DIR\n") != std::string::npos,
              c.usageOnStderr);
  }
  ProgramResult version = SfDoors({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("kelvo-sfdoors ", 0), 0u);
}

}  // namespace

namespace {

// Beside DOOR.SYS, a DOOR32.SYS says whether the caller is on a line, as the
// door on KELVO_COMn=door32 takes it: a board that calls a telnet caller COM0:
// in DOOR.SYS still gets the screen on the caller's line.
TEST(SfDoorsProgram, DoorThirtyTwoSaysWhetherTheCallerIsOnALine) {
  struct Case {
    std::string what, board, door32;
    int exitCode;
    std::string portAndBaud;  // SFDoors.Dat lines 5 and 6
    std::string message;
  } cases[] = {
      {"COM0: but a telnet socket", "synchronet-local", "2\n5\n57600\n", 0, "57600\r\n1\r\n", ""},
      {"COM0: and no speed", "synchronet-local", "1\r\n7\r\n0\r\n", 0, "38400\r\n1\r\n", ""},
      {"COM0: and local", "synchronet-local", "0\n-1\n", 0, "0\r\n0\r\n", ""},
      {"COM2: stays", "gap31", "2\n5\n57600\n", 0, "2400\r\n2\r\n", ""},
      {"no kind of line", "synchronet-local", "telnet\n5\n", 2, "",
       "door32.sys line 1: \"telnet\" is no kind of line (0 local, 1 serial, 2 telnet): look at "
       "the DOOR32.SYS the board writes for this door"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir node;
    CopyFixture(c.board, node);
    WriteFileBytes(node / "door32.sys", c.door32);
    ProgramResult result = SfDoors({node.path()});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.message.empty()) {
      EXPECT_EQ(result.err, "");
      EXPECT_NE(ReadFileBytes(node / "SFDoors.Dat").find("\r\n" + c.portAndBaud), std::string::npos)
          << ReadFileBytes(node / "SFDoors.Dat");
    } else {
      EXPECT_EQ(result.err, "kelvo-sfdoors: " + (node / "") + c.message + "\n");
      EXPECT_FALSE(fs::exists(node / "SFDoors.Dat"));
    }
  }
}

}  // namespace
