// kelvo.exe's local console under wine: on a pty, wine gives the door a
// console, which the door puts in its virtual-terminal mode and shows the
// screen in UTF-16, and whose key events carry the PC's scan codes. The
// screen's characters reach the terminal, F10 ends the door with its notice,
// and a Ctrl-C event ends it with 130. (The classic read's other rules are
// tested as a table, WinClassicKey: wine's console gives F11 no scan code.) Where wine puts each
// row is wine's own: its console redraws what the door wrote after its own fashion, so only the
// texts are looked for.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/pty_terminal.h"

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

}  // namespace
