// kelvo-sfdoors' reading of DOOR.SYS and the SFDoors.Dat it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/sfdoors/door_sys.h"
#include "companions/sfdoors/sfdoors_dat.h"

namespace {

// A 31-line DOOR.SYS of a caller on COM1: at 38400, the lines that matter set.
std::vector<std::string> RemoteDoorSys() {
  std::vector<std::string> lines(31, "0");
  lines[0] = "COM1:";
  lines[1] = "38400";
  lines[9] = "Ada Lovelace";
  lines[13] = "hunter2";
  lines[18] = "59";
  lines[25] = "7";
  return lines;
}

TEST(SfDoors, SplitDosLines_AllLineEndsAndCtrlZ) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"a\x1a", {"a"}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDosLines(c.text), c.lines) << c.text;
}

TEST(SfDoors, ReadDoorSys_TakesEachFieldInTheDoorsForm) {
  struct Case {
    int line;
    std::string value;
    int port;
    std::string baud, name, minutes, userNumber;
  } cases[] = {
      {1, "COM1:", 1, "38400", "Ada Lovelace", "59", "7"},
      {1, "COM4:", 4, "38400", "Ada Lovelace", "59", "7"},
      {1, "com3", 3, "38400", "Ada Lovelace", "59", "7"},
      {1, " COM2: ", 2, "38400", "Ada Lovelace", "59", "7"},
      {2, "009600", 1, "9600", "Ada Lovelace", "59", "7"},
      {2, " 2400 ", 1, "2400", "Ada Lovelace", "59", "7"},
      {10, " Ada  Lovelace ", 1, "38400", " Ada  Lovelace ", "59", "7"},
      {19, " 45 ", 1, "38400", "Ada Lovelace", "45", "7"},
      {19, "-5", 1, "38400", "Ada Lovelace", "-5", "7"},
      {26, "012", 1, "38400", "Ada Lovelace", "59", "012"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteDoorSys();
    lines[c.line - 1] = c.value;
    DoorSysCaller caller;
    DoorSysProblem problem;
    ASSERT_TRUE(ReadDoorSys(lines, caller, problem)) << c.value << ": " << problem.reason;
    EXPECT_EQ(caller.port, c.port) << c.value;
    EXPECT_EQ(caller.baud, c.baud) << c.value;
    EXPECT_EQ(caller.userName, c.name) << c.value;
    EXPECT_EQ(caller.minutesLeft, c.minutes) << c.value;
    EXPECT_EQ(caller.userNumber, c.userNumber) << c.value;
  }
}

TEST(SfDoors, ReadDoorSys_LocalCallerHasBaudZeroWhateverLineTwoSays) {
  for (std::string baud : {"38400", "", "fast"}) {
    std::vector<std::string> lines = RemoteDoorSys();
    lines[0] = "COM0:";
    lines[1] = baud;
    DoorSysCaller caller;
    DoorSysProblem problem;
    ASSERT_TRUE(ReadDoorSys(lines, caller, problem)) << baud;
    EXPECT_EQ(caller.port, 0);
    EXPECT_EQ(caller.baud, "0");
  }
}

TEST(SfDoors, ReadDoorSys_NamesTheFirstLineItCannotRead) {
  struct Case {
    int line;
    std::string value;
    int problemLine;
    std::string reason;
  } cases[] = {
      {1, "COM5:", 1, "port \"COM5:\" is not COM0: to COM4:"},
      {1, "COM", 1, "port \"COM\" is not COM0: to COM4:"},
      {1, "LPT1:", 1, "port \"LPT1:\" is not COM0: to COM4:"},
      {1, "", 1, "port \"\" is not COM0: to COM4:"},
      {1, "COM1:x", 1, "port \"COM1:x\" is not COM0: to COM4:"},
      {2, "0", 2, "baud 0 on COM1: would make the door take the caller for local"},
      {2, "000", 2, "baud 0 on COM1: would make the door take the caller for local"},
      {2, "38400 BAUD", 2, "baud \"38400 BAUD\" is not a number"},
      {2, "", 2, "baud \"\" is not a number"},
      {10, "", 10, "the caller's name is empty"},
      {10, "   ", 10, "the caller's name is empty"},
      {19, "4 5", 19, "minutes left \"4 5\" is not a number"},
      {19, "", 19, "minutes left \"\" is not a number"},
      {19, "-", 19, "minutes left \"-\" is not a number"},
      {26, "", 26, "user number \"\" is not a number"},
      {26, "#7", 26, "user number \"#7\" is not a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteDoorSys();
    lines[c.line - 1] = c.value;
    DoorSysCaller caller;
    DoorSysProblem problem;
    EXPECT_FALSE(ReadDoorSys(lines, caller, problem)) << c.value;
    EXPECT_EQ(problem.line, c.problemLine) << c.value;
    EXPECT_EQ(problem.reason, c.reason) << c.value;
  }
}

TEST(SfDoors, ReadDoorSys_ShortFileNamesTheMissingLine) {
  struct Case {
    size_t lineCount;
    int problemLine;
    std::string reason;
  } cases[] = {
      {0, 1, "port missing: the file ends after line 0"},
      {5, 10, "caller's name missing: the file ends after line 5"},
      {25, 26, "user number missing: the file ends after line 25"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteDoorSys();
    lines.resize(c.lineCount);
    DoorSysCaller caller;
    DoorSysProblem problem;
    EXPECT_FALSE(ReadDoorSys(lines, caller, problem));
    EXPECT_EQ(problem.line, c.problemLine);
    EXPECT_EQ(problem.reason, c.reason);
  }
  std::vector<std::string> lines = RemoteDoorSys();
  lines.resize(26);
  DoorSysCaller caller;
  DoorSysProblem problem;
  EXPECT_TRUE(ReadDoorSys(lines, caller, problem));
}

TEST(SfDoors, ReadDoorSysText_SkipsAUtf8ByteOrderMark) {
  std::string text;
  for (const std::string& line : RemoteDoorSys()) text += line + "\r\n";
  DoorSysCaller caller;
  DoorSysProblem problem;
  ASSERT_TRUE(ReadDoorSysText("\xEF\xBB\xBF" + text, caller, problem)) << problem.reason;
  EXPECT_EQ(caller.port, 1);
  // Only at the start of the file: elsewhere it is part of the line.
  EXPECT_FALSE(ReadDoorSysText("\xEF\xBB\xBF\xEF\xBB\xBF" + text, caller, problem));
  EXPECT_EQ(problem.reason, "port \"\\xEF\\xBB\\xBFCOM1:\" is not COM0: to COM4:");
}

TEST(SfDoors, SfDoorsText_TheDoorsLinesCrLfWithoutThePassword) {
  DoorSysCaller caller;
  DoorSysProblem problem;
  ASSERT_TRUE(ReadDoorSys(RemoteDoorSys(), caller, problem));
  std::string text = SfDoorsText(caller);
  EXPECT_EQ(text, "7\r\nAda Lovelace\r\n\r\nAda\r\n38400\r\n1\r\n59\r\nkelvo-sfdoors\r\n");
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_TRUE(MadeBySfDoors(text));

  caller.userName = "Cher";
  caller.port = 0;
  caller.baud = "0";
  EXPECT_EQ(SfDoorsText(caller), "7\r\nCher\r\n\r\nCher\r\n0\r\n0\r\n59\r\nkelvo-sfdoors\r\n");
}

TEST(SfDoors, MadeBySfDoors_OnlyItsOwnMarkOnLineEight) {
  // A board's SFDOORS.DAT: seconds since midnight on line 8.
  std::string board =
      "7\r\nAda Lovelace\r\nhunter2\r\nAda\r\n38400\r\n1\r\n59\r\n50709\r\n/sbbs/node1/\r\n";
  EXPECT_FALSE(MadeBySfDoors(board));
  EXPECT_FALSE(MadeBySfDoors(""));
  EXPECT_FALSE(MadeBySfDoors("kelvo-sfdoors\r\n"));
  EXPECT_TRUE(MadeBySfDoors("1\n2\n\n4\n5\n6\n7\nkelvo-sfdoors\n"));
}

}  // namespace
