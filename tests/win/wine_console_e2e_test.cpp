// kelvo.exe's local console under wine: on a pty, wine gives the door a
// console, which the door puts in its virtual-terminal mode and shows the
// screen in UTF-16, and whose key events carry the PC's scan codes. The
// screen's characters reach the terminal, F10 ends the door with its notice,
// and a Ctrl-C event ends it with 130; F9 on a caller's COM port that gives
// no modem status, as wine's pty does, asks the board to hang up through the
// hang-up file, as on a Linux pty. (The classic read's other rules are
// tested as a table, WinClassicKey: wine's console gives F11 no scan code.) Where wine puts each
// row is wine's own: its console redraws what the door wrote after its own fashion, so only the
// texts are looked for.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"
#include "tests/win/pty_com_port.h"

namespace {

const std::string notice = "The SysOp has terminated this program.";

// The sample node: a local session on the major milestone.
std::string SampleNode() {
  return e2e::MakeNodeDirectory({{"DOOR.SYS", e2e::SampleNodeFile("DOOR.SYS")},
                                 {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")},
                                 {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}});
}

class WineConsole : public e2e::NodeTest {
 protected:
  bool StartAtPrompt() {
    node = SampleNode();
    if (!terminal.Start(node, {{"LANG", "C.UTF-8"}})) return false;
    bool shown = terminal.WaitUntil([](const e2e::PtyTerminal& t) {
      return t.Output().find("continue.") != std::string::npos;
    });
    EXPECT_TRUE(shown) << testing::PrintToString(terminal.Output());
    return shown;
  }

  e2e::PtyTerminal terminal;
};

TEST_F(WineConsole, MilestoneScreenThenF10) {
  ASSERT_TRUE(StartAtPrompt());
  const std::string& output = terminal.Output();
  size_t blocks = 0;
  for (size_t at = output.find("\xE2\x96\x88"); at != std::string::npos;
       at = output.find("\xE2\x96\x88", at + 3)) {
    ++blocks;
  }
  EXPECT_GE(blocks, 6u * 75u) << "six bars of U+2588, the full block";
  for (const char* text : {"Sample Caller:", "You have logged on to the Sample Board 1000 times.",
                           "You are one of the major users."}) {
    EXPECT_NE(output.find(text), std::string::npos) << text;
  }
  terminal.Type("\x1B[21~");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_NE(terminal.Output().find(notice), std::string::npos) << terminal.ScreenText();
}

// A Ctrl-C control event ends the waiting door in order with exit code 130,
// as SIGINT ends the Linux door. Under wine the console's Ctrl-C is the
// terminal's SIGINT, which wine hands the door as that event; on Windows a
// Ctrl-C typed is a key, the door's console taking no processed input.
TEST_F(WineConsole, CtrlCEventEndsWith130) {
  ASSERT_TRUE(StartAtPrompt());
  terminal.Signal(SIGINT);
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 130) << terminal.ScreenText();
  EXPECT_EQ(terminal.Output().find(notice), std::string::npos);
}

// F9 with the caller on COM11, a pty with no modem status: the line noise
// and the bell reach the caller, the hang-up file is made for the board, and
// the door ends with 0 while the port stays the board's.
TEST_F(WineConsole, F9OnAComPortWithoutModemStatus) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::PtyComPort port;
  ASSERT_TRUE(port.Open(11));
  int caller = port.TakeMaster();
  ASSERT_TRUE(terminal.Start(
      node, {{"LANG", "C.UTF-8"}, {"KELVO_COM1", port.name}, {"KELVO_HANGUP_FILE", "hangup.now"}}));
  ASSERT_TRUE(terminal.WaitUntil([](const e2e::PtyTerminal& t) {
    return t.Output().find("continue.") != std::string::npos;
  })) << testing::PrintToString(terminal.Output());
  terminal.Type("\x1B[20~");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << terminal.ScreenText();
  EXPECT_TRUE(std::filesystem::exists(node + "/hangup.now"));
  std::string sent;
  char buffer[4096];
  for (struct pollfd ready = {caller, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
    ssize_t got = read(caller, buffer, sizeof buffer);
    if (got <= 0) break;
    sent.append(buffer, static_cast<size_t>(got));
  }
  size_t prompt = sent.find("Any key to continue. ");
  ASSERT_NE(prompt, std::string::npos) << testing::PrintToString(sent);
  EXPECT_TRUE(sent.ends_with("\x07")) << testing::PrintToString(sent.substr(prompt));
  EXPECT_GE(sent.size() - prompt, sizeof "Any key to continue. " - 1 + 8 + 1);
  close(caller);
}

}  // namespace
