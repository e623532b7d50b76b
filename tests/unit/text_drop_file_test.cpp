// The line-oriented drop files: every layout on a small fixture, the time
// left, the screen length, the port, the directory in the switch text and
// the reader's refusals.
#include "doorkit/setup/text_drop_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "doorkit/session.h"
#include "platform/scripted/scripted.h"
#include "support/door_test.h"
#include "support/setup_runner.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::map<int, std::string>;

class TextDropFileTest : public DoorTest {};

// What a layout yields, before InitDoor settles local mode (localDetected)
// and after it (localOnly).
struct Expected {
  // The tables fill this struct by position, so a field that is added or moved shifts the values
  // in every case.
  std::string name;
  std::string detail;
  uint8_t detailKnown;
  // Holds the minutes after the reader's limits and its deduction of two, not the figure in the
  // file: 45 becomes 43.
  int16_t minutesLeft;
  uint8_t screenLines;
  // Set when the file itself says the session is local. localOnly can end up set without it, when
  // the file yields no usable port.
  uint8_t localDetected;
  uint8_t localOnly;
  // Counts from zero, so COM2 is 1. The usual interrupts go with it: 4 for COM1 and COM3, 3 for
  // COM2 and COM4.
  uint16_t comIndex;
  uint8_t irqNumber;
};

// The three flags compared with 1 are no part of Expected, because every layout must set them: the
// name is known, a time limit runs and a drop file was read.
void ExpectSession(const Expected& e) {
  const DoorSession& s = doorSession;
  EXPECT_EQ(s.userName, e.name);
  EXPECT_EQ(s.userNameKnown, 1);
  EXPECT_EQ(s.userDetail, e.detail);
  EXPECT_EQ(s.userDetailKnown, e.detailKnown);
  EXPECT_EQ(s.minutesLeft, e.minutesLeft);
  EXPECT_EQ(s.timeLimitActive, 1);
  EXPECT_EQ(s.screenLines, e.screenLines);
  EXPECT_EQ(s.localDetected, e.localDetected);
  EXPECT_EQ(s.localOnly, e.localOnly);
  EXPECT_EQ(s.comIndex, e.comIndex);
  EXPECT_EQ(s.irqNumber, e.irqNumber);
  EXPECT_EQ(s.dropFileRead, 1);
}

// Lines that a layout does not name hold "line N", so a value read from the
// wrong line shows.
TEST_F(TextDropFileTest, EveryLayout) {
  struct Case {
    std::string_view switchText;
    std::string fileName;
    Lines lines;
    Expected expected;
  } cases[] = {
      {"/2",
       "Jumper.Dat",
       {{3, "Sysop note"}, {5, "JOHN"}, {6, "SMITH"}, {8, "45"}, {9, "COM2"}},
       {"JOHN SMITH", "Sysop note", 1, 43, 24, 0, 0, 1, 3}},
      {"/4",
       "Chain.Txt",
       {{1, "12"},
        {2, "JSMITH"},
        {3, "John Smith"},
        {10, "43"},
        {15, " 1"},
        {16, "2700"},
        {21, "3"}},
       {"JSMITH", "#12 John Smith", 1, 43, 42, 0, 0, 2, 4}},
      {"/4",
       "Chain.Txt",
       {{1, "12"},
        {2, "JSMITH"},
        {3, "John Smith"},
        {10, "24"},
        {15, "  0"},
        {16, "600"},
        {21, "1"}},
       {"JSMITH", "#12 John Smith", 1, 8, 24, 1, 1, 0, 4}},
      {"/5",
       "CurrUser.BBS",
       {{1, "JOHN SMITH"}, {6, "1"}, {13, "30"}},
       {"JOHN SMITH", "", 0, 28, 24, 0, 0, 0, 4}},
      {"/6",
       "SFDoors.Dat",
       {{1, "7"}, {2, "JOHN SMITH"}, {5, "1"}, {6, "2"}, {7, "45"}},
       {"JOHN SMITH", "#7", 1, 43, 24, 0, 0, 1, 3}},
      {"/6",
       "SFDoors.Dat",
       {{1, "7"}, {2, "JOHN SMITH"}, {5, "0"}, {6, "2"}, {7, "45"}},
       {"JOHN SMITH", "#7", 1, 43, 24, 1, 1, 1, 3}},
      {"/d",
       "Door.Sys",
       {{1, "JOHN SMITH"}, {2, "4"}, {4, "20"}},
       {"JOHN SMITH", "", 0, 18, 24, 0, 0, 3, 3}},
      {"/F",
       "UserInfo.Txt",
       {{1, "JOHN"}, {4, "1200"}, {5, "0"}},
       {"JOHN", "", 0, 18, 24, 1, 1, 0, 4}},
      {"/H",
       "Info.Txt",
       {{1, "JOHN"}, {2, "LOCAL MODE"}, {3, "2"}, {7, "15"}},
       {"JOHN", "", 0, 13, 24, 1, 1, 1, 3}},
      {"/H",
       "Info.Txt",
       {{1, "JOHN"}, {2, "REMOTE"}, {3, "2"}, {7, "15"}},
       {"JOHN", "", 0, 13, 24, 0, 0, 1, 3}},
      {"/M", "Number.Txt", {{1, "JOHN"}, {4, "600"}, {5, "1"}}, {"JOHN", "", 0, 8, 24, 0, 0, 0, 4}},
      {"/R",
       "DoorInfo.Def",
       {{4, "COM2"}, {7, "JOHN"}, {8, "SMITH"}, {12, "60"}},
       {"JOHN SMITH", "", 0, 50, 24, 0, 0, 1, 3}},
      {"/R1",
       "DorInfo1.Def",
       {{4, "COM0"}, {7, "JOHN"}, {8, "SMITH"}, {12, "30"}},
       {"JOHN SMITH", "", 0, 28, 24, 1, 1, 0, 4}},
      {"/S",
       "Door.Sys",
       {{1, "COM3:"}, {10, "JOHN SMITH"}, {19, "33"}, {21, "25"}},
       {"JOHN SMITH", "", 0, 31, 24, 0, 0, 2, 4}},
      {"/W",
       "CallInfo.BBS",
       {{1, "JOHN SMITH"}, {5, "25"}, {23, "43"}, {28, "Local"}, {29, "COM1"}},
       {"JOHN SMITH", "", 0, 23, 42, 0, 0, 0, 4}},
      {"/W",
       "CallInfo.BBS",
       {{1, "JOHN SMITH"}, {5, "25"}, {23, "43"}, {28, "IN LOCAL MODE"}, {29, "COM1"}},
       {"JOHN SMITH", "", 0, 23, 42, 1, 1, 0, 4}},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile(c.fileName, DropFileText(c.lines));
    // A setup that returns normally gives -1; an end through a fatal report gives the program's
    // exit code, 0.
    EXPECT_EQ(RunSetup({c.switchText}), -1) << c.switchText << " " << c.fileName;
    // ExpectSession reports failures at its own lines, so the trace is what names the case.
    SCOPED_TRACE(std::string(c.switchText) + " " + c.fileName);
    EXPECT_EQ(ReportOnConsole().code, -1);
    ExpectSession(c.expected);
  }
}

// Linux boards write lower-case names and LF line ends.
TEST_F(TextDropFileTest, LowerCaseNameAndLfLineEnds) {
  // The layout asks for "SFDoors.Dat", so on a file system that tells letter case apart the reader
  // has to match the name regardless of case.
  scripted::WriteFile("sfdoors.dat",
                      DropFileText({{1, "7"}, {2, "JOHN"}, {5, "1"}, {6, "1"}, {7, "30"}}, "\n"));
  EXPECT_EQ(RunSetup({"/6"}), -1);
  ExpectSession({"JOHN", "#7", 1, 28, 24, 0, 0, 0, 4});
}

TEST_F(TextDropFileTest, TimeLeft) {
  // The time is cut to whole minutes, held between 10 and 52, and then reduced by 2, so the result
  // lies between 8 and 50. "45.9" becomes 45 and gives 43, "9" is raised to 10 and gives 8, "200"
  // is lowered to 52 and gives 50. Seconds are divided first: 719 is 11 full minutes and gives 9.
  // The huge values check that the limits apply before the number is put into 16 bits.
  struct Case {
    std::string_view switchText;  // /6 counts minutes on line 7, /F seconds on line 4
    std::string timeLine;
    int16_t minutesLeft;
  } cases[] = {
      {"/6", "  45  ", 43}, {"/6", "11", 9},      {"/6", "10", 8},     {"/6", "9", 8},
      {"/6", "0", 8},       {"/6", "-5", 8},      {"/6", "52", 50},    {"/6", "200", 50},
      {"/6", "45.9", 43},   {"/6", "+12.5", 10},  {"/6", "1.2e1", 10}, {"/6", "99999", 50},
      {"/6", "-99999", 8},  {"/6", "1e300", 50},  {"/F", "600", 8},    {"/F", "719", 9},
      {"/F", "900", 13},    {"/F", "2999.5", 47}, {"/F", "59", 8},     {"/F", "9999999", 50},
  };
  for (const Case& c : cases) {
    StartCase();
    if (c.switchText == "/6") {
      scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {7, c.timeLine}}));
    } else {
      scripted::WriteFile("UserInfo.Txt", DropFileText({{1, "JOHN"}, {4, c.timeLine}}));
    }
    EXPECT_EQ(RunSetup({c.switchText}), -1) << c.switchText << " " << c.timeLine;
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft) << c.switchText << " " << c.timeLine;
    EXPECT_EQ(doorSession.timeLimitActive, 1);
    // The setup also stamps the session's start, which on the test's clock falls in hour 14 at
    // second 9.
    EXPECT_EQ(doorSession.sessionStart.hour, 14);
    EXPECT_EQ(doorSession.sessionStart.second, 9);
  }
}

TEST_F(TextDropFileTest, TimeCapOfAnEarlierZSwitch) {
  // The file alone gives 45 - 2 = 43. The cap is reduced by the same 2 and wins only if it is
  // lower: 44 gives 42, while 45 changes nothing. Caps of 0 and 1 are ignored. The lower limit of
  // 8 does not apply to the cap, so /Z:2 leaves 0 minutes.
  struct Case {
    std::string_view cap;
    int16_t minutesLeft;
  } cases[] = {{"/Z:30", 28}, {"/Z:1", 43},  {"/Z:0", 43},
               {"/Z:2", 0},   {"/Z:45", 43}, {"/Z:44", 42}};
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {7, "45"}}));
    // The cap comes first on the command line because the drop file switch works out the time left
    // as it is handled.
    EXPECT_EQ(RunSetup({c.cap, "/6"}), -1) << c.cap;
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft) << c.cap;
  }
}

// /S holds the screen length on line 21.
TEST_F(TextDropFileTest, ScreenLength) {
  // A length above 24 is stored less one, so 25 gives 24 and 43 gives 42, while 24 and below stay
  // as they are. Negative values are held at 0 and large ones at 255, which then gives 254. "$19"
  // is hexadecimal for 25. Blanks around the number are accepted.
  struct Case {
    std::string line;
    uint8_t screenLines;
  } cases[] = {
      {"25", 24},  {"24", 24}, {"43", 42},   {"0", 0},  {" 25 ", 24},
      {"$19", 24}, {"1", 1},   {"300", 254}, {"-4", 0}, {"256", 254},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("Door.Sys", DropFileText({{10, "JOHN"}, {19, "30"}, {21, c.line}}));
    EXPECT_EQ(RunSetup({"/S"}), -1) << c.line;
    EXPECT_EQ(doorSession.screenLines, c.screenLines) << c.line;
  }
}

TEST_F(TextDropFileTest, MalformedNumbersAreRefused) {
  // A number has to fill its line apart from blanks at the ends, and an empty or missing line is
  // not read as 0. The screen length must be a whole number, so "25.0" is refused here, although
  // the time takes a fraction such as "45.9".
  struct Case {
    std::string_view switchText;
    std::string fileName;
    Lines lines;
  } cases[] = {
      {"/6", "SFDoors.Dat", {{2, "JOHN"}, {7, "4 5"}}},
      {"/6", "SFDoors.Dat", {{2, "JOHN"}, {7, ""}}},
      {"/6", "SFDoors.Dat", {{2, "JOHN"}, {7, "   "}}},
      {"/6", "SFDoors.Dat", {{2, "JOHN"}, {7, "45 min"}}},
      {"/6", "SFDoors.Dat", {{2, "JOHN"}}},  // no line 7 at all
      {"/S", "Door.Sys", {{10, "JOHN"}, {19, "30"}, {21, ""}}},
      {"/S", "Door.Sys", {{10, "JOHN"}, {19, "30"}, {21, "2 5"}}},
      {"/S", "Door.Sys", {{10, "JOHN"}, {19, "30"}, {21, "25.0"}}},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile(c.fileName, DropFileText(c.lines));
    // The 0 is the exit code of the ended program; the reason is the 5 in the report on the
    // console.
    EXPECT_EQ(RunSetup({c.switchText}), 0);
    FatalReport report = ReportOnConsole();
    EXPECT_EQ(report.code, 5) << c.fileName;
    EXPECT_EQ(report.message, "Error in " + c.fileName + ".  Check implementation.");
  }
}

// SFDoors.Dat: line 6 holds the port at position 1; /S: line 1 at position 4.
TEST_F(TextDropFileTest, PortCharacter) {
  // Digits 1 to 4 give comIndex 0 to 3. "0" is a local sign and sets localDetected. Anything else,
  // such as "5", "L" or a line too short to have the position, is no sign, but it leaves the
  // session without a port, so localOnly is set once InitDoor settles the mode. In both of these
  // the port stays at index 0 and IRQ 4.
  struct Case {
    std::string_view switchText;
    std::string portLine;
    uint8_t localDetected, localOnly;
    uint16_t comIndex;
    uint8_t irqNumber;
  } cases[] = {
      {"/6", "1", 0, 0, 0, 4},   {"/6", "2", 0, 0, 1, 3},    {"/6", "3", 0, 0, 2, 4},
      {"/6", "4", 0, 0, 3, 3},   {"/6", "0", 1, 1, 0, 4},    {"/6", "5", 0, 1, 0, 4},
      {"/6", "", 0, 1, 0, 4},    {"/6", "L", 0, 1, 0, 4},    {"/S", "COM2", 0, 0, 1, 3},
      {"/S", "COM", 0, 1, 0, 4}, {"/S", "COM0", 1, 1, 0, 4},
  };
  for (const Case& c : cases) {
    StartCase();
    if (c.switchText == "/6") {
      scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {6, c.portLine}, {7, "45"}}));
    } else {
      scripted::WriteFile("Door.Sys",
                          DropFileText({{1, c.portLine}, {10, "JOHN"}, {19, "45"}, {21, "24"}}));
    }
    EXPECT_EQ(RunSetup({c.switchText}), -1);
    SCOPED_TRACE(std::string(c.switchText) + " " + c.portLine);
    EXPECT_EQ(doorSession.localDetected, c.localDetected);
    EXPECT_EQ(doorSession.localOnly, c.localOnly);
    EXPECT_EQ(doorSession.comIndex, c.comIndex);
    EXPECT_EQ(doorSession.irqNumber, c.irqNumber);
  }
}

// A port switch before the drop file keeps the port line unread; the
// format's own local sign is still taken.
TEST_F(TextDropFileTest, PortSwitchBeforeTheDropFile) {
  struct Case {
    std::string_view portSwitch;
    std::string line5;
    uint8_t localDetected;
    uint16_t comIndex;
    uint8_t irqNumber;
  } cases[] = {
      {"/C:1", "1", 0, 0, 4},
      {"/C:1", "0", 1, 0, 4},
      {"/I:5:02F8", "1", 0, 0, 5},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat",
                        DropFileText({{2, "JOHN"}, {5, c.line5}, {6, "2"}, {7, "45"}}));
    EXPECT_EQ(RunSetup({c.portSwitch, "/6"}), -1) << c.portSwitch;
    EXPECT_EQ(doorSession.localDetected, c.localDetected) << c.portSwitch;
    EXPECT_EQ(doorSession.comIndex, c.comIndex) << c.portSwitch;
    EXPECT_EQ(doorSession.irqNumber, c.irqNumber) << c.portSwitch;
  }
  StartCase();
  scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {5, "1"}, {6, "0"}, {7, "45"}}));
  EXPECT_EQ(RunSetup({"/L", "/6"}), -1);
  EXPECT_EQ(doorSession.localDetected, 0);
}

TEST_F(TextDropFileTest, NamesAndTexts) {
  // Longer than both fields: name and detail hold 39 characters each, and whatever is put in front
  // counts towards them.
  std::string fifty(50, 'N');
  // The cut comes after the parts are joined: 35 characters, a space and "SMITH" leave "SMI", and
  // "#12 " leaves room for 35 of the real name. Unlike numbers, texts keep their blanks, so " JOHN
  // " stays as it is, and an empty last name still leaves the joining space in "JOHN ".
  struct Case {
    std::string_view switchText;
    std::string fileName;
    Lines lines;
    std::string name, detail;
  } cases[] = {
      {"/6", "SFDoors.Dat", {{1, "7"}, {2, fifty}, {7, "45"}}, fifty.substr(0, 39), "#7"},
      {"/6", "SFDoors.Dat", {{1, "  7 "}, {2, " JOHN "}, {7, "45"}}, " JOHN ", "#  7 "},
      {"/6", "SFDoors.Dat", {{1, fifty}, {2, ""}, {7, "45"}}, "", "#" + fifty.substr(0, 38)},
      {"/6", "SFDoors.Dat", {{1, ""}, {2, "JOHN"}, {7, "45"}}, "JOHN", "#"},
      {"/R",
       "DoorInfo.Def",
       {{7, fifty.substr(0, 35)}, {8, "SMITH"}, {12, "45"}},
       fifty.substr(0, 35) + " SMI",
       ""},
      {"/2",
       "Jumper.Dat",
       {{3, fifty}, {5, "JOHN"}, {6, ""}, {8, "45"}},
       "JOHN ",
       fifty.substr(0, 39)},
      {"/4",
       "Chain.Txt",
       {{1, "12"}, {2, "J"}, {3, fifty}, {10, "24"}, {16, "600"}},
       "J",
       "#12 " + fifty.substr(0, 35)},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile(c.fileName, DropFileText(c.lines));
    EXPECT_EQ(RunSetup({c.switchText}), -1) << c.fileName;
    EXPECT_EQ(doorSession.userName, c.name) << c.fileName;
    EXPECT_EQ(doorSession.userDetail, c.detail) << c.fileName;
  }
}

// An SFDoors.Dat of the time line alone: the other lines are missing, which
// is no error: an empty name that counts as known, the detail "#".
TEST_F(TextDropFileTest, MissingLinesAreEmpty) {
  scripted::WriteFile("SFDoors.Dat", "\r\n\r\n\r\n\r\n\r\n\r\n45\r\n");
  EXPECT_EQ(RunSetup({"/6"}), -1);
  EXPECT_EQ(doorSession.userName, "");
  EXPECT_EQ(doorSession.userNameKnown, 1);
  EXPECT_EQ(doorSession.userDetail, "#");
  // The empty port line names no port, so the session falls back to local mode.
  EXPECT_EQ(doorSession.localOnly, 1);
}

// Every line a layout may name, up to 255, ends its read: the last line
// holds the name, and a line past the file's end is empty.
TEST_F(TextDropFileTest, LineNumbersUpTo255) {
  std::string text;
  for (int line = 1; line <= 255; ++line) text += "LINE " + std::to_string(line) + "\r\n";
  // Line numbers are bytes and 255 is the largest. A byte counter that is stepped past it wraps to
  // 0, so a loop that runs until the counter exceeds the wanted line would not end there.
  for (uint8_t line : {uint8_t{254}, uint8_t{255}}) {
    for (bool shortFile : {false, true}) {
      StartCase();
      scripted::WriteFile("DROP.TXT", shortFile ? std::string("ONE\r\n") : text);
      // All other reads stay switched off. With the time switched on, the one-line file would be
      // refused for its missing number.
      TextDropFormat format = {};
      format.readName = true;
      format.nameLine = line;
      std::string switchText = "/6";
      EXPECT_EQ(scripted::Run([&] { ReadTextDropFile("DROP.TXT", format, switchText); }), -1);
      EXPECT_EQ(doorSession.userName, shortFile ? "" : "LINE " + std::to_string(line));
    }
  }
}

// Every fetch reopens the file and reads from its start, in the order 15,
// 3, 1 of CHAIN.TXT's variant, for a file within the reader's
// buffer and for one past it (a long line 4). A reading after one that a
// report ended, its file still open, reads its own file.
TEST_F(TextDropFileTest, EveryFetchReadsTheFilesOwnLinesFromItsStart) {
  for (size_t padding : {size_t{0}, dosTextBufferBytes + 5000}) {
    SCOPED_TRACE(padding);
    StartCase();
    scripted::WriteFile("Chain.Txt", DropFileText({{1, "12"},
                                                   {2, "JSMITH"},
                                                   {3, "John Smith"},
                                                   {4, std::string(padding, 'x')},
                                                   {10, "43"},
                                                   {15, "  0"},
                                                   {16, "2700"},
                                                   {21, "3"}}));
    EXPECT_EQ(RunSetup({"/4"}), -1);
    EXPECT_EQ(doorSession.userName, "JSMITH");
    EXPECT_EQ(doorSession.userDetail, "#12 John Smith");
    EXPECT_EQ(doorSession.minutesLeft, 43);
    EXPECT_EQ(doorSession.screenLines, 42);
    EXPECT_EQ(doorSession.localOnly, 1);
  }
  StartCase();
  // The refused time ends the program in the middle of a read. The next file has the same name but
  // other contents, so text left in the old buffer would show in the name, detail or time below.
  scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {7, "not a time"}}));
  EXPECT_EQ(RunSetup({"/6"}), 0);
  EXPECT_EQ(ReportOnConsole().code, 5);
  StartCase();
  scripted::WriteFile("SFDoors.Dat", DropFileText({{1, "9"}, {2, "JANE"}, {7, "45"}}));
  EXPECT_EQ(RunSetup({"/6"}), -1);
  EXPECT_EQ(doorSession.userName, "JANE");
  EXPECT_EQ(doorSession.userDetail, "#9");
  EXPECT_EQ(doorSession.minutesLeft, 43);
}

// DOS names map onto the test directory: C:\BBS is the directory "C:/BBS",
// and C:SFDoors.Dat a file of that name.
TEST_F(TextDropFileTest, DirectoryInTheSwitchText) {
  const std::string file = DropFileText({{2, "JOHN"}, {7, "45"}});
  // The colon after the switch and the backslash at the end may both be left out, and the
  // directory is found in either letter case. "/6C:" has a drive and no directory, so no backslash
  // is added and the name becomes C:SFDoors.Dat.
  for (std::string_view switchText :
       {"/6:SUB", "/6SUB", "/6:SUB\\", "/6:sub", "/6:C:\\BBS", "/6C:\\BBS", "/6C:"}) {
    StartCase();
    fs::create_directories("SUB");
    fs::create_directories("C:/BBS");
    scripted::WriteFile("SUB/SFDoors.Dat", file);
    scripted::WriteFile("C:/BBS/SFDoors.Dat", file);
    scripted::WriteFile("C:SFDoors.Dat", file);
    EXPECT_EQ(RunSetup({switchText}), -1) << switchText;
    EXPECT_EQ(doorSession.userName, "JOHN") << switchText;
  }
}

TEST_F(TextDropFileTest, MissingFileOrDirectory) {
  fs::create_directories("SUB");
  // The two failures have separate codes: 9 when the directory does not exist, with the path shown
  // ending in a backslash, and 4 when the directory is there but the file is not. In "/R7" the
  // digit is not a directory but becomes part of the file name, DorInfo7.Def.
  struct Case {
    std::string_view switchText;
    int code;
    std::string message;
  } cases[] = {
      {"/6", 4, "Unable to find SFDoors.Dat.  Check implementation or notify Sysop."},
      {"/6:SUB", 4, "Unable to find SUB\\SFDoors.Dat.  Check implementation or notify Sysop."},
      {"/R7", 4, "Unable to find DorInfo7.Def.  Check implementation or notify Sysop."},
      {"/6:NODIR", 9, "NODIR\\ is not a valid path."},
      {"/6:NODIR\\SUB\\", 9, "NODIR\\SUB\\ is not a valid path."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunSetup({c.switchText}), 0) << c.switchText;
    FatalReport report = ReportOnConsole();
    EXPECT_EQ(report.code, c.code) << c.switchText;
    EXPECT_EQ(report.message, c.message) << c.switchText;
    // A failed look-up must leave nothing behind, neither the directory nor an empty drop file,
    // which a later open would then find.
    EXPECT_FALSE(scripted::FileIsThere("NODIR"));
    EXPECT_FALSE(scripted::FileIsThere("SUB/SFDoors.Dat"));
    // SUB is made once before the loop and must last through it, so only the session and the
    // console are reset here, in place of StartCase.
    doorSession = DoorSession{};
    scripted::ClearConsole();
  }
}

// A read-only drop file counts as missing, as the DOS open for writing finds.
TEST_F(TextDropFileTest, ReadOnlyDropFileIsNotFound) {
  scripted::WriteFile("SFDoors.Dat", DropFileText({{2, "JOHN"}, {7, "45"}}));
  // The owner's read right is all that remains, so the contents are still readable; the report is
  // nevertheless code 4, file not found, and not the code 5 of a bad file.
  fs::permissions("SFDoors.Dat", fs::perms::owner_read);
  EXPECT_EQ(RunSetup({"/6"}), 0);
  EXPECT_EQ(ReportOnConsole().code, 4);
}

}  // namespace
