// The milestone screen, from InitDoor reading SFDoors.Dat to the end of the
// program, as the caller and the SysOp see it: the bars and their
// attributes, the rows, the texts, the wait for a key and the closed port.
#include "announcer/milestone_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "doorkit/session.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "serial/uart_driver.h"
#include "support/ansi_screen.h"
#include "support/door_test.h"

namespace {

const std::string esc = "\x1b";
const std::string bar = "  " + std::string(75, '\xDB');

// The caller on COM2 (IRQ 3, vector 0Bh).
const std::string remoteSfDoors = "7\r\nJane Doe\r\nJane\r\n1\r\n1\r\n2\r\n45\r\n";
const std::string localSfDoors = "7\r\nJane Doe\r\nJane\r\n1\r\n0\r\n0\r\n45\r\n";

const std::string minorMessage = "Thank you for your continued support.";
const std::string majorMessage = "You are one of the major users.";

struct Decision {
  bool major;
  std::vector<std::string> lines;  // configuration lines 1 to n
  std::string countText;
};

void Decide(const Decision& d) {
  announcer = AnnouncerState{};
  announcer.minorHit = !d.major;
  announcer.majorHit = d.major;
  for (size_t i = 0; i < d.lines.size(); ++i) announcer.configLines[i + 1] = d.lines[i];
  announcer.configLineCount = static_cast<uint16_t>(d.lines.size());
  announcer.countText = d.countText;
}

std::vector<std::string> StandardLines(const std::string& board = "the Board") {
  return {"100", "1000", board, minorMessage, majorMessage};
}

// The sequences of one kind (final byte m or H) in the order sent, without
// their ESC "[".
std::vector<std::string> Sequences(const std::string& bytes, char final) {
  std::vector<std::string> found;
  for (size_t at = bytes.find(esc + "["); at != std::string::npos;
       at = bytes.find(esc + "[", at + 1)) {
    size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == final) {
      found.push_back(bytes.substr(at + 2, end - at - 1));
    }
  }
  return found;
}

// The attribute codes the screen uses, as they are sent.
std::vector<std::string> Attributes(const std::vector<int>& codes) {
  std::vector<std::string> sent;
  for (int code : codes) {
    switch (code) {
      case 31:
        sent.push_back("00;31m");
        break;
      case 34:
        sent.push_back("00;34m");
        break;
      case 36:
        sent.push_back("00;36m");
        break;
      case 87:
        sent.push_back("00;01;37m");
        break;
      case 131:
        sent.push_back("00;05;31m");
        break;
      case 134:
        sent.push_back("00;05;34m");
        break;
      case 187:
        sent.push_back("01;05;37m");
        break;
      default:
        ADD_FAILURE() << "no sequence for " << code;
    }
  }
  return sent;
}

std::vector<std::string> Positions(const std::vector<int>& rows) {
  std::vector<std::string> sent;
  for (int row : rows) sent.push_back(std::to_string(row) + ";1H");
  return sent;
}

AnsiScreen Rendered(const std::string& bytes) {
  AnsiScreen screen;
  screen.Feed(bytes);
  return screen;
}

// text written from column 1 over what the row held.
std::string Over(const std::string& under, const std::string& text) {
  return text.size() >= under.size() ? text : text + under.substr(text.size());
}

void ExpectBar(const AnsiScreen& screen, int row, uint8_t foreground, bool bold, bool blink,
               const char* what) {
  EXPECT_EQ(screen.RowText(row), bar) << what << ", row " << row;
  for (int column = 3; column <= 77; ++column) {
    const AnsiCell& cell = screen.Cell(row, column);
    ASSERT_EQ(cell.foreground, foreground) << what << ", row " << row << " column " << column;
    ASSERT_EQ(cell.bold, bold) << what << ", row " << row << " column " << column;
    ASSERT_EQ(cell.blink, blink) << what << ", row " << row << " column " << column;
  }
}

class MilestoneScreenTest : public OpenPortTest {
 protected:
  void StartCase() override {
    OpenPortTest::StartCase();
    scripted::SetTicksPerPoll(1);
  }
};

// The 24-line screen of a remote call, from InitDoor to the end.
TEST_F(MilestoneScreenTest, ScreensOf24Lines) {
  struct Case {
    const char* what;
    Decision decision;
    std::string name;
    std::vector<int> codes;
    std::vector<std::string> text;  // rows 8 on
    uint8_t barBlink;
  } cases[] = {
      {"minor",
       {false, StandardLines(), "500"},
       "Jane Doe",
       {31, 87, 34, 87, 34, 87, 31, 87, 36},
       {"    Jane Doe:", "    You have logged on to the Board 500 times.", "    " + minorMessage},
       false},
      {"major",
       {true, StandardLines(), "1000"},
       "Jane Doe",
       {131, 187, 134, 87, 134, 187, 131, 87, 36},
       {"    Jane Doe:", "    You have logged on to the Board 1000 times.", "    " + majorMessage},
       true},
      {"major with 8 lines",
       {true, {"100", "1000", "the Board", minorMessage, "five", "six", "", "eight"}, "3000"},
       "Jane Doe",
       {131, 187, 134, 87, 134, 187, 131, 87, 36},
       {"    Jane Doe:", "    You have logged on to the Board 3000 times.", "    five", "    six",
        "", "    eight"},
       true},
      {"empty name",
       {false, StandardLines(), "500"},
       "",
       {31, 87, 34, 87, 34, 87, 31, 87, 36},
       {"    :", "    You have logged on to the Board 500 times.", "    " + minorMessage},
       false},
      {"empty board name, count as the drop file had it",
       {false, StandardLines(""), "0042"},
       "Jane Doe",
       {31, 87, 34, 87, 34, 87, 31, 87, 36},
       {"    Jane Doe:", "    You have logged on to  0042 times.", "    " + minorMessage},
       false},
  };
  for (const Case& c : cases) {
    StartCase();
    std::string sfDoors = remoteSfDoors;
    sfDoors.replace(sfDoors.find("Jane Doe"), 8, c.name);
    scripted::WriteFile("SFDoors.Dat", sfDoors);
    Decide(c.decision);
    InterruptHandler powerOn = DosGetVector(0x0B);
    scripted::CallerSendsAt(100, "~");

    ASSERT_EQ(scripted::Run(ShowMilestoneScreen), 0) << c.what;

    const std::string& line = scripted::LineOutput();
    EXPECT_EQ(Sequences(line, 'm'), Attributes(c.codes)) << c.what;
    EXPECT_EQ(Sequences(line, 'H'), Positions({1, 3, 5, 8, 18, 20, 22, 23})) << c.what;
    const std::string ending = "Any key to continue. \r\n" + esc + "[00;36m";
    ASSERT_GE(line.size(), ending.size());
    EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << c.what;

    AnsiScreen caller = Rendered(line);
    AnsiScreen local = Rendered(scripted::Console());
    for (const AnsiScreen* screen : {&caller, &local}) {
      const bool b = c.barBlink;
      ExpectBar(*screen, 1, 1, false, b, c.what);
      ExpectBar(*screen, 3, 7, true, b, c.what);
      ExpectBar(*screen, 5, 4, false, b, c.what);
      ExpectBar(*screen, 18, 4, false, b, c.what);
      ExpectBar(*screen, 20, 7, true, b, c.what);
      ExpectBar(*screen, 22, 1, false, b, c.what);
      for (int row : {2, 4, 6, 7, 19, 21, 24}) {
        EXPECT_EQ(screen->RowText(row), "") << c.what << ", row " << row;
      }
      for (size_t i = 0; i < c.text.size(); ++i) {
        int row = 8 + static_cast<int>(i);
        EXPECT_EQ(screen->RowText(row), c.text[i]) << c.what << ", row " << row;
        EXPECT_TRUE(screen->Cell(row, 1).bold) << c.what << ", row " << row;
        EXPECT_EQ(screen->Cell(row, 1).foreground, 7) << c.what << ", row " << row;
      }
      for (int row = 8 + static_cast<int>(c.text.size()); row <= 17; ++row) {
        EXPECT_EQ(screen->RowText(row), "") << c.what << ", row " << row;
      }
      EXPECT_EQ(screen->RowText(23), "Any key to continue.") << c.what;
      EXPECT_TRUE(screen->Cell(23, 1).bold) << c.what;
      EXPECT_EQ(screen->CursorRow(), 24) << c.what;  // the closing line end
      EXPECT_EQ(screen->Bells(), 0) << c.what;
    }
    EXPECT_EQ(local.RowText(25), "Current Player : " + c.name + ", #7") << c.what;
    EXPECT_EQ(caller.RowText(25), "") << c.what;
    EXPECT_EQ(line.find('~'), std::string::npos) << c.what;  // the key is not echoed
    if (!c.decision.major) {
      EXPECT_EQ(line.find(majorMessage), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(line.find(minorMessage), std::string::npos) << c.what;
    }

    EXPECT_EQ(DosGetVector(0x0B), powerOn) << c.what;
    EXPECT_EQ(scripted::UartRegister(1, 1), 0x01) << c.what;
    EXPECT_EQ(scripted::UartRegister(1, 4), 0x0B) << c.what;
    EXPECT_EQ(scripted::LineModemControl(), 0x0B) << c.what;
  }
}

// A local session shows the same screen on the console alone, without the
// status line, and takes the SysOp's key.
TEST_F(MilestoneScreenTest, LocalSession) {
  scripted::WriteFile("SFDoors.Dat", localSfDoors);
  Decide({false, StandardLines(), "500"});
  scripted::KeyAt(0, ' ', 0x39);
  ASSERT_EQ(scripted::Run(ShowMilestoneScreen), 0);
  EXPECT_EQ(scripted::LineOutput(), "");
  EXPECT_TRUE(scripted::PortWrites().empty());
  AnsiScreen local = Rendered(scripted::Console());
  EXPECT_EQ(local.RowText(1), bar);
  EXPECT_EQ(local.RowText(8), "    Jane Doe:");
  EXPECT_EQ(local.RowText(10), "    " + minorMessage);
  EXPECT_EQ(local.RowText(22), bar);
  EXPECT_EQ(local.RowText(23), "Any key to continue.");
  EXPECT_EQ(local.RowText(25), "");
}

// Screens shorter than 24 lines, with the session set up directly (SFDoors.Dat
// carries no screen length). Rows overlap and later steps write over earlier
// ones; rows that would lie above the screen are drawn on row 1. Every end
// closes the port.
TEST_F(MilestoneScreenTest, ShortScreens) {
  struct Case {
    uint8_t screenLines;
    std::vector<int> rows;  // of the cursor moves, in order
  } cases[] = {
      {12, {1, 3, 5, 4, 6, 8, 10, 11}}, {7, {1, 3, 5, 2, 1, 3, 5, 6}},
      {6, {1, 3, 5, 2, 1, 2, 4, 5}},    {5, {1, 3, 5, 1, 1, 1, 3, 4}},
      {1, {1, 3, 5, 1, 1, 1, 1, 1}},    {0, {1, 3, 5, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    StartCase();
    doorSession.localOnly = 0;
    doorSession.echoLocal = 1;
    doorSession.screenLines = c.screenLines;
    Decide({false, StandardLines(), "500"});
    InterruptHandler powerOn = DosGetVector(0x0C);
    scripted::CallerSendsAt(100, "x");
    ASSERT_EQ(scripted::Run(AnnounceMilestone), 0) << int(c.screenLines);
    EXPECT_EQ(Sequences(scripted::LineOutput(), 'H'), Positions(c.rows)) << int(c.screenLines);
    EXPECT_EQ(DosGetVector(0x0C), powerOn) << int(c.screenLines);
    EXPECT_EQ(scripted::UartRegister(0, 4), 0x0B) << int(c.screenLines);
  }
}

TEST_F(MilestoneScreenTest, TwelveLinesAsTheCallerSeesThem) {
  doorSession.localOnly = 0;
  doorSession.echoLocal = 1;
  doorSession.screenLines = 12;
  doorSession.userName = "Jane Doe";
  Decide({false, StandardLines(), "500"});
  scripted::CallerSendsAt(100, "x");
  ASSERT_EQ(scripted::Run(AnnounceMilestone), 0);
  AnsiScreen caller = Rendered(scripted::LineOutput());
  EXPECT_EQ(caller.RowText(1), bar);
  EXPECT_EQ(caller.RowText(3), bar);
  EXPECT_EQ(caller.RowText(4), "    Jane Doe:");
  EXPECT_EQ(caller.RowText(5), Over(bar, "    You have logged on to the Board 500 times."));
  EXPECT_EQ(caller.RowText(6), bar);  // over the message
  EXPECT_EQ(caller.RowText(8), bar);
  EXPECT_EQ(caller.RowText(10), bar);
  EXPECT_EQ(caller.RowText(11), "Any key to continue.");
  EXPECT_EQ(caller.Cell(5, 60).foreground, 4);  // the rest of the blue bar
  EXPECT_EQ(caller.Cell(5, 1).bold, true);      // the count line's white
}

// The port is closed on the way out of every end once it is open: here the
// caller hangs up while the screen is drawn. Bytes that can go at once go
// without a carrier test, so the screen is finished and the prompt's wait
// ends it.
TEST_F(MilestoneScreenTest, CarrierLostWhileTheScreenIsDrawn) {
  scripted::WriteFile("SFDoors.Dat", remoteSfDoors);
  Decide({true, StandardLines(), "1000"});
  InterruptHandler powerOn = DosGetVector(0x0B);
  scripted::SetCarrierAt(200, false);
  ASSERT_EQ(scripted::Run(ShowMilestoneScreen), 0);
  ASSERT_GT(scripted::Ticks(), 200u);
  const std::string& line = scripted::LineOutput();
  EXPECT_EQ(line.substr(line.size() - 21), "Any key to continue. ");
  AnsiScreen local = Rendered(scripted::Console());
  EXPECT_EQ(local.RowText(1), "Program timeout.  Carrier Dropped.");
  EXPECT_EQ(DosGetVector(0x0B), powerOn);
  EXPECT_EQ(scripted::UartRegister(1, 4), 0x0B);
}

}  // namespace
