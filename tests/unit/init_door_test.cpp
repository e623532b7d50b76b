// InitDoor: the switch dispatch with its refusals and duplicate tests, the
// switches' values, and the settlement of local mode, echo, port and Hall of
// Fame path after the list.
#include "doorkit/setup/init_door.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "platform/scripted/scripted.h"
#include "support/door_test.h"
#include "support/setup_runner.h"

namespace {

namespace fs = std::filesystem;

// A remote caller on COM2 with 45 minutes.
const std::map<int, std::string> remoteSfDoors = {
    {1, "7"}, {2, "JOHN SMITH"}, {5, "1"}, {6, "2"}, {7, "45"}};

SwitchCharSet Chars(std::string_view chars) {
  SwitchCharSet set;
  for (char c : chars) set.set(static_cast<uint8_t>(c));
  return set;
}

std::string Describe(const std::vector<std::string_view>& switches) {
  std::string text;
  for (std::string_view s : switches) text += std::string(s) + " ";
  return text;
}

class InitDoorTest : public DoorTest {};

TEST_F(InitDoorTest, RefusedSwitches) {
  struct Case {
    std::vector<std::string_view> switches;
    int code;
    std::string message = "";  // empty: the code's fixed message
    std::string_view extraChars = "";
  } cases[] = {
      {{"/0"}, 3, "XBBS  file format not supported yet."},
      {{"/3"}, 3, "Opus-CBCS 1.13  file format not supported yet."},
      {{"/8"}, 3, "Sapphire BBS  file format not supported yet."},
      {{"/g"}, 3, "Genesis  file format not supported yet."},
      {{"/U"}, 3, "UBBS  file format not supported yet."},
      {{"/E"}, 2},
      {{"/J"}, 2},
      {{"/T"}, 2},
      {{"/v"}, 2},
      {{"/"}, 2},
      {{""}, 2},
      {{"+E"}, 2},
      {{"/K", "+E"}, 2, "", "-"},
      {{"+E", "/K", "+J"}, 7, "", "+"},
      {{"]E", "]T"}, 7, "", "]"},
      {{"/C:1", "/I:5:02F8"}, 7},
      {{"/I:5:02F8", "/C:1"}, 7},
      {{"/C:1", "/C:2"}, 7},
      {{"/L", "/C:1"}, 16},
      {{"/C:1", "/L"}, 16},
      {{"/L", "/I:5:02F8"}, 16},
      {{"/I:5:02F8", "/L"}, 16},
      {{"/C"}, 13},
      {{"/C:0"}, 13},
      {{"/C:5"}, 13},
      {{"/C:2x"}, 13},
      {{"/I"}, 17},
      {{"/I:"}, 17},
      {{"/I:5"}, 17},
      {{"/I:5:2F8"}, 17},
      {{"/I:5:02F80"}, 17},
      {{"/I:502F8"}, 17},
      {{"/I:G:02F8"}, 17},
      {{"/I:5:02G8"}, 18, "02G8 is not a valid Hexadecimal address in /I statement."},
      {{"/I:5: 2F8"}, 18, " 2F8 is not a valid Hexadecimal address in /I statement."},
      {{"/X"}, 2},
      {{"/X:"}, 11},
      {{"/X:abc"}, 11},
      {{"/X:0"}, 12},
      {{"/X:20"}, 12},
      {{"/X:-1"}, 12},
      {{"/X:300"}, 12},
      {{"/X:5", "/X:6"}, 7},
      {{"/Y"}, 2},
      {{"/Y:NODIR\\FAME.LST"}, 8},
      {{"/Y:NODIR\\FAME"}, 8},
      {{"/Y:FAME.LST", "/Y:FAME.LST"}, 7},
      {{"/Z"}, 2},
      {{"/Z:"}, 2},
      {{"/Z:abc"}, 2},
      {{"/Z:30", "/Z:40"}, 7},
      {{"/A:4"}, 20},
      {{"/A:-3"}, 20},
      {{"/A:x"}, 19},
      {{"/A", "/A"}, 7},
      {{"/K", "/K"}, 7},
      {{"/B", "/b"}, 7},
      {{"/Q", "/Q"}, 7},
      {{"/L", "/L"}, 7},
      {{"/N:A", "/N:B"}, 7},
      {{"/9", "/9"}, 7},
      {{"/9", "/6"}, 7},
      {{"/6", "/9"}, 7},
      {{"/6", "/6"}, 7},
      {{"/6", "/P"}, 7},
      {{"/9", "/1"}, 7},
      {{"/6:NODIR"}, 9, "NODIR\\ is not a valid path."},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat", DropFileText(remoteSfDoors));
    scripted::WriteFile("PCBoard.Sys", std::string(128, ' '));
    EXPECT_EQ(RunSetup(c.switches, "", Chars(c.extraChars)), 0) << Describe(c.switches);
    FatalReport report = ReportOnConsole();
    EXPECT_EQ(report.code, c.code) << Describe(c.switches);
    if (!c.message.empty()) {
      EXPECT_EQ(report.message, c.message) << Describe(c.switches);
    }
    EXPECT_TRUE(scripted::FileIsThere("KELVOERR.LOG")) << Describe(c.switches);
  }
}

TEST_F(InitDoorTest, AcceptedSwitches) {
  const DoorSession& s = doorSession;
  struct Case {
    std::vector<std::string_view> switches;
    std::function<void()> check;
    std::string_view extraChars = "";
  } cases[] = {
      {{"/c:2"},
       [&] {
         EXPECT_EQ(s.comGiven, 1);
         EXPECT_EQ(s.comIndex, 1);
         EXPECT_EQ(s.portBase, 0x2F8);
         EXPECT_EQ(s.irqVector, 0x0C);  // /C leaves the line at 4
         EXPECT_EQ(s.picMask, 0xEF);
       }},
      {{"/C2"}, [&] { EXPECT_EQ(s.portBase, 0x2F8); }},
      {{"/COM3"}, [&] { EXPECT_EQ(s.portBase, 0x3E8); }},
      {{"/C:4"}, [&] { EXPECT_EQ(s.portBase, 0x2E8); }},
      {{"/C:1"}, [&] { EXPECT_EQ(s.portBase, 0x3F8); }},
      {{"/I:5:02F8"},
       [&] {
         EXPECT_EQ(s.irqGiven, 1);
         EXPECT_EQ(s.irqNumber, 5);
         EXPECT_EQ(s.irqVector, 0x0D);
         EXPECT_EQ(s.picMask, 0xDF);
         EXPECT_EQ(s.portBase, 0x2F8);
       }},
      {{"/Ib:02F8"},
       [&] {
         EXPECT_EQ(s.irqNumber, 11);
         EXPECT_EQ(s.irqVector, 0x73);
         EXPECT_EQ(s.picMask, 0xFB);
       }},
      {{"/i:F:03e8"},
       [&] {
         EXPECT_EQ(s.irqNumber, 15);
         EXPECT_EQ(s.irqVector, 0x77);
         EXPECT_EQ(s.portBase, 0x3E8);
         EXPECT_EQ(s.comIndex, 0);
       }},
      {{"/X:10"}, [&] { EXPECT_EQ(s.hofLimit, 10); }},
      {{"/X19"}, [&] { EXPECT_EQ(s.hofLimit, 19); }},
      {{"/X:$A"}, [&] { EXPECT_EQ(s.hofLimit, 10); }},
      {{"/X:  1"}, [&] { EXPECT_EQ(s.hofLimit, 1); }},
      {{"/Z:30"},
       [&] {
         EXPECT_EQ(s.maxMinutesGiven, 1);
         EXPECT_EQ(s.maxMinutes, 30);
         EXPECT_EQ(s.minutesLeft, 28);
         EXPECT_EQ(s.timeLimitActive, 1);
         EXPECT_EQ(s.sessionStart.hour, 14);
         EXPECT_EQ(s.sessionStart.minute, 5);
         EXPECT_EQ(s.sessionStart.second, 9);
       }},
      {{"/Z30"}, [&] { EXPECT_EQ(s.minutesLeft, 28); }},
      {{"/Z:100"}, [&] { EXPECT_EQ(s.minutesLeft, 50); }},
      {{"/Z:2"}, [&] { EXPECT_EQ(s.minutesLeft, 0); }},
      {{"/Z:1"}, [&] { EXPECT_EQ(s.minutesLeft, 50); }},
      {{"/Z:0"}, [&] { EXPECT_EQ(s.minutesLeft, 50); }},
      {{"/Z:300"},
       [&] {
         EXPECT_EQ(s.maxMinutes, 255);
         EXPECT_EQ(s.minutesLeft, 50);
       }},
      {{"/Z:-5"},
       [&] {
         EXPECT_EQ(s.maxMinutes, 0);
         EXPECT_EQ(s.minutesLeft, 50);
       }},
      {{"/A"},
       [&] {
         EXPECT_EQ(s.timeArgGiven, 1);
         EXPECT_EQ(s.timeArg, 10);
       }},
      {{"/A:5"}, [&] { EXPECT_EQ(s.timeArg, 5); }},
      {{"/A:$FFFF"}, [&] { EXPECT_EQ(s.timeArg, 65535); }},
      {{"/A:70000"}, [&] { EXPECT_EQ(s.timeArg, 65535); }},
      {{"/N:John_Smith"},
       [&] {
         EXPECT_EQ(s.nameGiven, 1);
         EXPECT_EQ(s.userNameKnown, 1);
         EXPECT_EQ(s.userName, "John Smith");
       }},
      {{"/N"},
       [&] {
         EXPECT_EQ(s.nameGiven, 0);
         EXPECT_EQ(s.userNameKnown, 0);
       }},
      {{"/N", "/N:Bob"}, [&] { EXPECT_EQ(s.userName, "Bob"); }},
      {{"/N:ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"},
       [&] { EXPECT_EQ(s.userName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijkl"); }},
      {{"/K"}, [&] { EXPECT_EQ(s.carrierCheck, 0); }},
      {{"/B"}, [&] { EXPECT_EQ(s.ctsFlowControl, 1); }},
      {{"/q"}, [&] { EXPECT_EQ(s.stripBells, 1); }},
      {{"/L"},
       [&] {
         EXPECT_EQ(s.localGiven, 1);
         EXPECT_EQ(s.localOnly, 1);
       }},
      {{"/K", "/B", "+E", "-J", "=t", "]V", "[e", ".j", "*!"},
       [&] {
         const uint8_t positions[6] = {3, 4, 5, 6, 7, 8};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(s.extraSwitchIndex[i], positions[i]) << i;
       },
       "+-=][.*"},
      {{"+C:2"},  // a kit letter in second place is the kit's switch
       [&] {
         EXPECT_EQ(s.comGiven, 1);
         EXPECT_EQ(s.comIndex, 1);
         EXPECT_EQ(s.extraSwitchIndex[0], 0);
       },
       "+"},
  };
  for (const Case& c : cases) {
    StartCase();
    EXPECT_EQ(RunSetup(c.switches, "", Chars(c.extraChars)), -1) << Describe(c.switches);
    EXPECT_EQ(ReportOnConsole().code, -1) << Describe(c.switches);
    SCOPED_TRACE(Describe(c.switches));
    c.check();
  }
}

// /Z after a drop file caps its minutes at once; before it, the reader caps.
TEST_F(InitDoorTest, TimeCapAndDropFileInEitherOrder) {
  struct Case {
    std::vector<std::string_view> switches;
    int16_t minutesLeft;
  } cases[] = {
      {{"/6"}, 43},          {{"/6", "/Z:30"}, 28}, {{"/6", "/Z:60"}, 43},
      {{"/Z:30", "/6"}, 28}, {{"/Z:1", "/6"}, 43},  {{"/9", "/Z:30"}, 0},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat", DropFileText(remoteSfDoors));
    EXPECT_EQ(RunSetup(c.switches), -1) << Describe(c.switches);
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft) << Describe(c.switches);
  }
}

TEST_F(InitDoorTest, NameSwitchAndDropFileInEitherOrder) {
  struct Case {
    std::vector<std::string_view> switches;
    std::string name;
  } cases[] = {
      {{"/N:Bob", "/6"}, "JOHN SMITH"},  // the text readers take their file's name
      {{"/6", "/N:Bob"}, "Bob"},
      {{"/N:Bob", "/P"}, "Bob"},  // the binary readers keep it
      {{"/P", "/N:Bob"}, "Bob"},
  };
  std::string pcboard(128, ' ');
  pcboard.replace(84, 4, "JANE");
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat", DropFileText(remoteSfDoors));
    scripted::WriteFile("PCBoard.Sys", pcboard);
    EXPECT_EQ(RunSetup(c.switches), -1) << Describe(c.switches);
    EXPECT_EQ(doorSession.userName, c.name) << Describe(c.switches);
    EXPECT_EQ(doorSession.userNameKnown, 1);
  }
}

TEST_F(InitDoorTest, HallOfFamePathOfAYValue) {
  struct Case {
    std::string value;
    std::string path;
  } cases[] = {
      {"C:\\BBS", "C:\\BBS\\HOF.DAT"},
      {"C:\\BBS\\", "C:\\BBS\\HOF.DAT"},
      {"C:", "C:HOF.DAT"},
      {"C:\\BBS\\FAME.LST", "C:\\BBS\\FAME.LST"},
      {"", "\\HOF.DAT"},
      {"..\\FAME", "..\\FAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(HallOfFamePath(c.value, "HOF.DAT"), c.path) << c.value;
}

// DOS names map onto the test directory: C:\BBS is the directory "C:/BBS".
TEST_F(InitDoorTest, HallOfFamePathSettles) {
  struct Case {
    std::vector<std::string_view> switches;
    std::string hofFileName;
    std::string programPath;
    std::string hofPath;
  } cases[] = {
      {{"/Y:C:\\BBS"}, "HOF.DAT", "", "C:\\BBS\\HOF.DAT"},
      {{"/Y:C:\\BBS\\"}, "HOF.DAT", "", "C:\\BBS\\HOF.DAT"},
      {{"/YC:"}, "HOF.DAT", "", "C:HOF.DAT"},
      {{"/Y:C:\\BBS\\FAME.LST"}, "HOF.DAT", "", "C:\\BBS\\FAME.LST"},
      {{"/Y:C:\\BBS", "/9"}, "HOF.DAT", "C:\\DOORS\\KELVO.EXE", "C:\\BBS\\HOF.DAT"},
      {{"/9"}, "HOF.DAT", "C:\\DOORS\\KELVO.EXE", "C:\\DOORS\\HOF.DAT"},
      {{"/9"}, "HOF.DAT", "C:KELVO.EXE", "C:HOF.DAT"},
      {{"/9"}, "HOF.DAT", "", "HOF.DAT"},
      {{"/9"}, "", "C:\\DOORS\\KELVO.EXE", "C:\\DOORS\\"},
      {{}, "HOF.DAT", "C:\\DOORS\\KELVO.EXE", "HOF.DAT"},
      {{}, "", "", ""},
  };
  for (const Case& c : cases) {
    StartCase();
    fs::create_directories("C:/BBS");
    scripted::SetProgramPath(c.programPath);
    EXPECT_EQ(RunSetup(c.switches, c.hofFileName), -1) << Describe(c.switches);
    EXPECT_EQ(doorSession.hofPath, c.hofPath) << Describe(c.switches);
    EXPECT_FALSE(scripted::FileIsThere("C:/BBS/HOF.DAT"));
  }
}

TEST_F(InitDoorTest, NoDropFileSwitchTakesTheProgramsDirectory) {
  scripted::SetProgramPath("C:\\DOORS\\KELVO\\KELVO.EXE");
  EXPECT_EQ(RunSetup({"/9"}), -1);
  EXPECT_EQ(doorSession.dropFileRead, 1);
  EXPECT_EQ(doorSession.homeDir, "C:\\DOORS\\KELVO\\");
}

// Local wins: /L or the drop file's local caller makes the session local, and
// only a remote session without /I looks its port up.
TEST_F(InitDoorTest, SettlesLocalModeEchoAndPort) {
  struct Case {
    std::vector<std::string_view> switches;
    std::string line5, line6;
    uint8_t localOnly;
    uint16_t comIndex, portBase, irqVector;
    uint8_t irqNumber, picMask;
  } cases[] = {
      {{"/6"}, "1", "2", 0, 1, 0x2F8, 0x0B, 3, 0xF7},
      {{"/6"}, "1", "3", 0, 2, 0x3E8, 0x0C, 4, 0xEF},
      {{"/6"}, "1", "1", 0, 0, 0x3F8, 0x0C, 4, 0xEF},
      {{"/6"}, "1", "4", 0, 3, 0x2E8, 0x0B, 3, 0xF7},
      {{"/6"}, "0", "2", 1, 1, 0x3F8, 0x0C, 3, 0xEF},
      {{"/6"}, "1", "0", 1, 0, 0x3F8, 0x0C, 4, 0xEF},
      {{"/6"}, "1", "5", 1, 0, 0x3F8, 0x0C, 4, 0xEF},
      {{"/6", "/C:2"}, "0", "1", 1, 0, 0x3F8, 0x0C, 4, 0xEF},       // /C ignored
      {{"/6", "/I:5:0300"}, "0", "1", 1, 0, 0x3F8, 0x0C, 4, 0xEF},  // /I ignored
      {{"/C:2", "/6"}, "1", "1", 0, 1, 0x2F8, 0x0C, 4, 0xEF},       // the port line unread
      {{"/C:2", "/6"}, "0", "1", 1, 1, 0x3F8, 0x0C, 4, 0xEF},       // line 5 still read
      {{"/I:5:0300", "/6"}, "1", "2", 0, 0, 0x300, 0x0D, 5, 0xDF},
      {{"/L", "/6"}, "1", "2", 1, 0, 0x3F8, 0x0C, 4, 0xEF},
      {{}, "", "", 1, 0, 0x3F8, 0x0C, 4, 0xEF},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("SFDoors.Dat",
                        DropFileText({{2, "JOHN"}, {5, c.line5}, {6, c.line6}, {7, "45"}}));
    EXPECT_EQ(RunSetup(c.switches), -1) << Describe(c.switches) << c.line5 << c.line6;
    SCOPED_TRACE(Describe(c.switches) + c.line5 + "/" + c.line6);
    const DoorSession& s = doorSession;
    EXPECT_EQ(s.localOnly, c.localOnly);
    EXPECT_EQ(s.echoLocal, c.localOnly ? 0 : 1);
    EXPECT_EQ(s.comIndex, c.comIndex);
    EXPECT_EQ(s.portBase, c.portBase);
    EXPECT_EQ(s.irqVector, c.irqVector);
    EXPECT_EQ(s.irqNumber, c.irqNumber);
    EXPECT_EQ(s.picMask, c.picMask);
  }
}

// A setup after another in the same process (the preview and the fuzz
// targets run many) knows only what its own switches say: no time limit,
// name, detail or screen size is left over from the one before.
TEST_F(InitDoorTest, ASecondSetupKeepsNothingOfTheFirst) {
  scripted::WriteFile("Chain.Txt", DropFileText({{1, "12"},
                                                 {2, "JSMITH"},
                                                 {3, "John Smith"},
                                                 {10, "43"},
                                                 {15, "  0"},
                                                 {16, "2700"},
                                                 {21, "3"}}));
  EXPECT_EQ(RunSetup({"/4"}), -1);
  ASSERT_EQ(doorSession.screenLines, 42);
  ASSERT_EQ(doorSession.timeLimitActive, 1);
  EXPECT_EQ(RunSetup({"/K"}), -1);
  EXPECT_EQ(doorSession.timeLimitActive, 0);
  EXPECT_EQ(doorSession.userNameKnown, 0);
  EXPECT_EQ(doorSession.userDetailKnown, 0);
  EXPECT_EQ(doorSession.screenLines, 24);
}

// The program's own call: the fixed list reads SFDoors.Dat and nothing else.
TEST_F(InitDoorTest, FixedListReadsSfDoorsDat) {
  scripted::WriteFile("SFDoors.Dat", DropFileText(remoteSfDoors));
  EXPECT_EQ(scripted::Run([] { InitKelvoDoor(); }), -1);
  const DoorSession& s = doorSession;
  EXPECT_EQ(s.userName, "JOHN SMITH");
  EXPECT_EQ(s.userDetail, "#7");
  EXPECT_EQ(s.minutesLeft, 43);
  EXPECT_EQ(s.screenLines, 24);
  EXPECT_EQ(s.localOnly, 0);
  EXPECT_EQ(s.echoLocal, 1);
  EXPECT_EQ(s.portBase, 0x2F8);
  EXPECT_EQ(s.hofPath, "");
  EXPECT_EQ(s.hofLimit, 20);
  EXPECT_EQ(s.timeArg, 10);
  EXPECT_EQ(scripted::Console(), "");
}

TEST_F(InitDoorTest, FixedListWithoutSfDoorsDatReportsWithTheProgramsTexts) {
  std::string longDoc(100, 'D');
  EXPECT_EQ(scripted::Run([&] {
              InitDoor(longDoc, "", kelvoIdentity.errorLogName, kelvoIdentity.programTitle,
                       kelvoIdentity.programVersion, SwitchCharSet{});
            }),
            0);
  FatalReport report = ReportOnConsole();
  EXPECT_EQ(report.code, 4);
  EXPECT_EQ(report.message, "Unable to find SFDoors.Dat.  Check implementation or notify Sysop.");
  const std::string& console = scripted::Console();
  EXPECT_NE(console.find("Kelvo version " KELVO_VERSION ".\r\n"), std::string::npos);
  EXPECT_NE(console.find("Check " + std::string(79, 'D') + " for proper"), std::string::npos);
  EXPECT_NE(scripted::ReadFile("KELVOERR.LOG").find("ERROR 4\r\n"), std::string::npos);
}

// What the program's own call writes into KELVOERR.LOG is what man kelvo
// explains, for each way SFDoors.Dat can fail it.
TEST_F(InitDoorTest, ManualExplainsEachReportOfTheProgramsOwnCall) {
  std::ifstream page(KELVO_SOURCE_DIR "/man/kelvo.1", std::ios::binary);
  std::string manual((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(manual.empty());
  std::map<int, std::string> noMinutes = remoteSfDoors;
  noMinutes[7] = "abc";
  struct Case {
    const char* what;
    std::optional<std::string> sfDoors;  // none: no file
    int code;
  } cases[] = {
      {"no SFDoors.Dat", std::nullopt, 4},
      {"fewer than 7 lines", DropFileText({{1, "7"}, {2, "JOHN SMITH"}}), 5},
      {"line 7 no number", DropFileText(noMinutes), 5},
  };
  for (const Case& c : cases) {
    StartCase();
    if (c.sfDoors) scripted::WriteFile("SFDoors.Dat", *c.sfDoors);
    scripted::Run([] { InitKelvoDoor(); });
    FatalReport report = ReportOnConsole();
    EXPECT_EQ(report.code, c.code) << c.what;
    std::string entry =
        ".B ERROR " + std::to_string(report.code) + "\n\"" + report.message + "\"\n";
    EXPECT_NE(manual.find(entry), std::string::npos) << c.what << ": man kelvo lacks " << entry;
  }
}

}  // namespace
