// The binary drop files: the PCBoard, LastUser and fixed layouts on small
// records, the two floating formats, and files shorter or longer than the
// layout.
#include "doorkit/setup/binary_drop_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "doorkit/session.h"
#include "platform/scripted/scripted.h"
#include "support/door_test.h"
#include "support/setup_runner.h"

namespace {

// A record of size bytes, all 0 but the fields put into it.
struct Record {
  std::string bytes;
  explicit Record(size_t size, char fill = '\0') : bytes(size, fill) {}
  Record& Put(size_t offset, std::string_view field) {
    bytes.replace(offset, field.size(), field);
    return *this;
  }
  Record& Byte(size_t offset, uint8_t value) {
    bytes[offset] = static_cast<char>(value);
    return *this;
  }
  Record& Word(size_t offset, uint16_t value) {
    return Byte(offset, static_cast<uint8_t>(value)).Byte(offset + 1, value >> 8);
  }
};

// PCBoard.Sys: minutes at 61, name at 84 (25), port at 125.
Record PcBoard(std::string_view name, uint16_t minutes, uint8_t port) {
  Record r(128, ' ');
  return r.Put(84, std::string(name) + std::string(25 - name.size(), ' '))
      .Word(61, minutes)
      .Byte(125, port);
}

// LastUser.Dat: detail at 0 (36), name at 104 (32), screen at 173, local
// test at 1024, port at 1026, minutes at 1030.
Record LastUser(std::string_view detail, std::string_view name, uint8_t screen, uint8_t local,
                uint8_t port, uint16_t minutes) {
  Record r(1100);
  return r.Put(0, detail)
      .Put(104, name)
      .Byte(173, screen)
      .Byte(1024, local)
      .Byte(1026, port)
      .Word(1030, minutes);
}

// The fixed layout: "L" at 10, name at 14 (25), seconds at 76 (MBF single).
Record Fixed(char local, std::string_view name, std::vector<uint8_t> seconds) {
  Record r(128);
  r.Byte(10, static_cast<uint8_t>(local)).Put(14, name);
  for (size_t i = 0; i < 4; ++i) r.Byte(76 + i, seconds[i]);
  return r;
}

class BinaryDropFileTest : public DoorTest {};

TEST_F(BinaryDropFileTest, MbfSingleDecodesExactly) {
  struct Case {
    std::vector<uint8_t> bytes;
    double value;
  } cases[] = {
      {{0x00, 0x00, 0x70, 0x86}, 60},
      {{0x00, 0x00, 0x61, 0x8A}, 900},
      {{0x00, 0x00, 0x00, 0x81}, 1},
      {{0x00, 0x00, 0x80, 0x81}, -1},
      {{0x00, 0x00, 0x00, 0x80}, 0.5},
      {{0x01, 0x00, 0x00, 0x81}, 1 + std::ldexp(1.0, -23)},
      {{0xFF, 0xFF, 0x7F, 0x98}, 16777215},
      {{0x12, 0x34, 0x56, 0x00}, 0},  // exponent 0 is zero whatever the mantissa
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeMbfSingle(c.bytes.data()), c.value) << c.value;
}

TEST_F(BinaryDropFileTest, Real48DecodesExactly) {
  struct Case {
    std::vector<uint8_t> bytes;
    double value;
  } cases[] = {
      {{0x86, 0, 0, 0, 0, 0x70}, 60},
      {{0x8A, 0, 0, 0, 0, 0x61}, 900},
      {{0x81, 0, 0, 0, 0, 0x00}, 1},
      {{0x81, 0, 0, 0, 0, 0x80}, -1},
      {{0x80, 0, 0, 0, 0, 0x00}, 0.5},
      {{0x81, 0x01, 0, 0, 0, 0x00}, 1 + std::ldexp(1.0, -39)},
      {{0x81, 0, 0, 0, 0x01, 0x00}, 1 + std::ldexp(1.0, -15)},
      {{0xA8, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, std::ldexp(2.0, 39) - std::ldexp(1.0, 0)},
      {{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeReal48(c.bytes.data()), c.value) << c.value;
}

TEST_F(BinaryDropFileTest, PcBoardLayout) {
  struct Case {
    Record record;
    std::string name;
    int16_t minutesLeft;
    uint8_t localDetected, localOnly;
    uint16_t comIndex;
    uint8_t irqNumber;
  } cases[] = {
      {PcBoard("JOHN SMITH", 45, 'L'), "JOHN SMITH", 43, 1, 1, 0, 4},
      {PcBoard("JOHN", 9, 0), "JOHN", 8, 1, 1, 0, 4},
      {PcBoard("JOHN", 0x8000, '0'), "JOHN", 8, 1, 1, 0, 4},
      {PcBoard("JOHN", 100, 2), "JOHN", 50, 0, 0, 1, 3},
      {PcBoard("JOHN", 30, 1), "JOHN", 28, 0, 0, 0, 4},
      {PcBoard("JOHN", 30, 4), "JOHN", 28, 0, 0, 3, 3},
      {PcBoard("JOHN", 30, '3'), "JOHN", 28, 0, 0, 2, 4},
      {PcBoard("JOHN", 30, '4'), "JOHN", 28, 0, 0, 3, 3},
      {PcBoard("JOHN", 30, 9), "JOHN", 28, 0, 1, 0, 4},
      {PcBoard("JOHN", 30, 'l'), "JOHN", 28, 0, 1, 0, 4},
      {PcBoard(std::string("JOHN\0SMITH", 10), 30, 'L'), "JOHN", 28, 1, 1, 0, 4},
      {PcBoard(std::string("\0JOHN", 5), 30, 'L'), "", 28, 1, 1, 0, 4},
      {PcBoard(std::string("JOHN  \0", 7), 30, 'L'), "JOHN  ", 28, 1, 1, 0, 4},
      {PcBoard("", 30, 'L'), "", 28, 1, 1, 0, 4},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("PCBoard.Sys", c.record.bytes);
    EXPECT_EQ(RunSetup({"/P"}), -1);
    SCOPED_TRACE(c.name + " " + std::to_string(c.minutesLeft));
    const DoorSession& s = doorSession;
    EXPECT_EQ(s.userName, c.name);
    EXPECT_EQ(s.userNameKnown, 1);
    EXPECT_EQ(s.minutesLeft, c.minutesLeft);
    EXPECT_EQ(s.timeLimitActive, 1);
    EXPECT_EQ(s.screenLines, 24);
    EXPECT_EQ(s.userDetailKnown, 0);
    EXPECT_EQ(s.localDetected, c.localDetected);
    EXPECT_EQ(s.localOnly, c.localOnly);
    EXPECT_EQ(s.comIndex, c.comIndex);
    EXPECT_EQ(s.irqNumber, c.irqNumber);
  }
}

TEST_F(BinaryDropFileTest, LastUserLayout) {
  struct Case {
    Record record;
    std::string name, detail;
    uint8_t detailKnown, screenLines, localOnly;
    uint16_t comIndex;
    uint8_t irqNumber;
    int16_t minutesLeft;
  } cases[] = {
      {LastUser("Sysop", "JOHN", 23, 1, 1, 45), "JOHN", "Sysop", 1, 24, 0, 1, 3, 43},
      {LastUser("", "JOHN", 22, 1, 0, 45), "JOHN", "", 0, 24, 0, 0, 4, 43},
      {LastUser("Sysop", "", 48, 1, 3, 45), "Sysop", "Sysop", 0, 49, 0, 3, 3, 43},
      {LastUser("Sysop" + std::string(31, ' '), "JOHN" + std::string(28, ' '), 0, 1, 2, 45), "JOHN",
       "Sysop", 1, 2, 0, 2, 4, 43},  // fields padded with spaces to their width
      {LastUser("", "JOHN", 254, 1, 1, 45), "JOHN", "", 0, 0, 0, 1, 3, 43},  // wraps as a byte
      {LastUser("", "JOHN", 255, 0, 1, 45), "JOHN", "", 0, 1, 1, 0, 4, 43},  // local
      {LastUser("", "JOHN", 23, 1, 4, 45), "JOHN", "", 0, 24, 1, 0, 4, 43},  // no such port
      {LastUser("", "JOHN", 23, 1, 255, 45), "JOHN", "", 0, 24, 1, 0, 4, 43},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile("LastUser.Dat", c.record.bytes);
    EXPECT_EQ(RunSetup({"/O"}), -1);
    SCOPED_TRACE(c.name + "/" + c.detail + " " + std::to_string(c.screenLines));
    const DoorSession& s = doorSession;
    EXPECT_EQ(s.userName, c.name);
    EXPECT_EQ(s.userNameKnown, 1);
    EXPECT_EQ(s.userDetail, c.detail);
    EXPECT_EQ(s.userDetailKnown, c.detailKnown);
    EXPECT_EQ(s.screenLines, c.screenLines);
    EXPECT_EQ(s.localOnly, c.localOnly);
    EXPECT_EQ(s.comIndex, c.comIndex);
    EXPECT_EQ(s.irqNumber, c.irqNumber);
    EXPECT_EQ(s.minutesLeft, c.minutesLeft);
  }
}

TEST_F(BinaryDropFileTest, LastUserFileNames) {
  struct Case {
    std::string_view switchText;
    std::string file;
  } cases[] = {
      {"/O", "LastUser.Dat"},      {"/o", "LastUser.Dat"},           {"/O01", "LastUS01.Dat"},
      {"/O0a", "LastUS0a.Dat"},    {"/OFF", "LastUSFF.Dat"},         {"/O:01", "01/LastUser.Dat"},
      {"/O0G", "0G/LastUser.Dat"}, {"/O01:SUB", "SUB/LastUS01.Dat"},
  };
  for (const Case& c : cases) {
    StartCase();
    std::filesystem::create_directories("01");
    std::filesystem::create_directories("0G");
    std::filesystem::create_directories("SUB");
    scripted::WriteFile(c.file, LastUser("", "JOHN", 23, 1, 0, 45).bytes);
    EXPECT_EQ(RunSetup({c.switchText}), -1) << c.switchText;
    EXPECT_EQ(doorSession.userName, "JOHN") << c.switchText;
  }
}

TEST_F(BinaryDropFileTest, FixedLayout) {
  struct Case {
    std::string_view switchText;
    std::string file;
    Record record;
    std::string name;
    int16_t minutesLeft;
    uint8_t localDetected;
  } cases[] = {
      {"/1", "PCBoard.Sys",
       Fixed('L', "JOHN SMITH" + std::string(15, ' '), {0x00, 0x00, 0x70, 0x86}), "JOHN SMITH", 8,
       1},
      {"/7", "Auntie.Sys", Fixed(' ', "JOHN", {0x00, 0x00, 0x61, 0x8A}), "JOHN", 13, 0},
      {"/7", "Auntie.Sys", Fixed('L', "JOHN", {0x12, 0x34, 0x56, 0x00}), "JOHN", 8, 1},
      {"/1", "PCBoard.Sys", Fixed('l', "JOHN", {0x00, 0x00, 0x61, 0x8C}), "JOHN", 50, 0},
      {"/1", "PCBoard.Sys", Fixed('L', "JOHN", {0x00, 0x00, 0xF0, 0x86}), "JOHN", 8, 1},
      {"/1", "PCBoard.Sys", Fixed('L', "JOHN", {0xFF, 0xFF, 0x7F, 0xFF}), "JOHN", 50, 1},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::WriteFile(c.file, c.record.bytes);
    EXPECT_EQ(RunSetup({c.switchText}), -1) << c.switchText;
    SCOPED_TRACE(std::string(c.switchText) + " " + std::to_string(c.minutesLeft));
    EXPECT_EQ(doorSession.userName, c.name);
    EXPECT_EQ(doorSession.userNameKnown, 1);
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft);
    EXPECT_EQ(doorSession.timeLimitActive, 1);
    EXPECT_EQ(doorSession.localDetected, c.localDetected);
    EXPECT_EQ(doorSession.localOnly, 1);  // the layout has no port
    EXPECT_EQ(doorSession.screenLines, 24);
  }
}

// A port switch before a binary drop file keeps the file's port unread; a
// /N before the fixed layout does not keep its name.
TEST_F(BinaryDropFileTest, SwitchesBeforeTheDropFile) {
  scripted::WriteFile("Auntie.Sys", Fixed('L', "JOHN", {0, 0, 0x70, 0x86}).bytes);
  EXPECT_EQ(RunSetup({"/C:2", "/N:Bob", "/7"}), -1);
  EXPECT_EQ(doorSession.localDetected, 0);
  EXPECT_EQ(doorSession.localOnly, 0);
  EXPECT_EQ(doorSession.comIndex, 1);
  EXPECT_EQ(doorSession.userName, "JOHN");

  StartCase();
  scripted::WriteFile("PCBoard.Sys", PcBoard("JOHN", 45, 'L').bytes);
  EXPECT_EQ(RunSetup({"/C:2", "/P"}), -1);
  EXPECT_EQ(doorSession.localOnly, 0);
  EXPECT_EQ(doorSession.comIndex, 1);

  StartCase();
  scripted::WriteFile("LastUser.Dat", LastUser("", "JOHN", 23, 0, 3, 45).bytes);
  EXPECT_EQ(RunSetup({"/Z:30", "/L", "/O"}), -1);
  EXPECT_EQ(doorSession.localDetected, 0);
  EXPECT_EQ(doorSession.comIndex, 0);
  EXPECT_EQ(doorSession.minutesLeft, 28);
}

// Every field of the known layouts lies in the first 4096 bytes: a longer
// file is read that far, and a shorter one reads as zeros past its end.
TEST_F(BinaryDropFileTest, FileShorterOrLongerThanTheLayout) {
  Record longer = LastUser("Sysop", "JOHN", 23, 1, 1, 45);
  longer.bytes.resize(10000, 'x');
  scripted::WriteFile("LastUser.Dat", longer.bytes);
  EXPECT_EQ(RunSetup({"/O"}), -1);
  EXPECT_EQ(doorSession.userName, "JOHN");
  EXPECT_EQ(doorSession.comIndex, 1);

  StartCase();
  Record shorter(200);
  shorter.Put(0, "Sysop").Put(104, "JOHN").Byte(173, 23);
  scripted::WriteFile("LastUser.Dat", shorter.bytes);
  EXPECT_EQ(RunSetup({"/O"}), -1);
  EXPECT_EQ(doorSession.userName, "JOHN");
  EXPECT_EQ(doorSession.userDetail, "Sysop");
  EXPECT_EQ(doorSession.localDetected, 1);  // the local test byte reads 0
  EXPECT_EQ(doorSession.minutesLeft, 8);

  // An empty file after a larger one leaves nothing of the larger behind.
  StartCase();
  scripted::WriteFile("PCBoard.Sys", PcBoard("JOHN", 45, 2).bytes);
  EXPECT_EQ(RunSetup({"/P"}), -1);
  doorSession = DoorSession{};
  scripted::WriteFile("PCBoard.Sys", "");
  EXPECT_EQ(RunSetup({"/P"}), -1);
  EXPECT_EQ(doorSession.userName, "");
  EXPECT_EQ(doorSession.minutesLeft, 8);
  EXPECT_EQ(doorSession.localDetected, 1);
}

TEST_F(BinaryDropFileTest, RefusedDropFiles) {
  struct Case {
    std::vector<std::string_view> switches;
    int code;
    std::string message;
  } cases[] = {
      {{"/P"}, 4, "Unable to find PCBoard.Sys.  Check implementation or notify Sysop."},
      {{"/O:SUB"}, 4, "Unable to find SUB\\LastUser.Dat.  Check implementation or notify Sysop."},
      {{"/1"}, 4, "Unable to find PCBoard.Sys.  Check implementation or notify Sysop."},
      {{"/7:NODIR"}, 9, "NODIR\\ is not a valid path."},
      {{"/O:NODIR"}, 9, "NODIR\\ is not a valid path."},
      {{"/9", "/P"}, 7, "Duplicate directives."},
      {{"/9", "/O"}, 7, "Duplicate directives."},
      {{"/9", "/7"}, 7, "Duplicate directives."},
  };
  for (const Case& c : cases) {
    StartCase();
    std::filesystem::create_directories("SUB");
    EXPECT_EQ(RunSetup(c.switches), 0);
    FatalReport report = ReportOnConsole();
    EXPECT_EQ(report.code, c.code) << c.message;
    EXPECT_EQ(report.message, c.message);
  }
}

// Neither known layout keeps its time as a 6-byte real: a descriptor of its
// own shows the reader's other time mode.
TEST_F(BinaryDropFileTest, TimeAsA6ByteRealOfSeconds) {
  struct Case {
    std::vector<uint8_t> seconds;
    int16_t minutesLeft;
  } cases[] = {
      {{0x8A, 0, 0, 0, 0, 0x61}, 13},  // 900 seconds
      {{0x86, 0, 0, 0, 0, 0x70}, 8},   // 60 seconds
      {{0x00, 0, 0, 0, 0, 0x00}, 8},   // 0
      {{0xFF, 0, 0, 0, 0, 0x00}, 50},  // far beyond 16 bits of minutes
      {{0xFF, 0, 0, 0, 0, 0x80}, 8},   // far below
  };
  const BinaryDropFormat format = {.readName = true,
                                   .readTime = true,
                                   .nameLength = 10,
                                   .timeOffset = 20,
                                   .portOffset = 30,
                                   .layoutKind = layoutPcBoard};
  for (const Case& c : cases) {
    StartCase();
    Record r(64);
    r.Put(0, "JOHN");
    for (size_t i = 0; i < 6; ++i) r.Byte(20 + i, c.seconds[i]);
    scripted::WriteFile("TIME.DAT", r.bytes);
    std::string switchText = "/T";
    EXPECT_EQ(scripted::Run([&] { ReadBinaryDropFile("TIME.DAT", format, switchText); }), -1);
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft);
    EXPECT_EQ(doorSession.userName, "JOHN");
  }
}

}  // namespace
