// The SysOp's terminal with the built kelvo: what of the door's local output
// it is let obey (a PC ANSI driver's repertoire, whatever a drop file holds),
// and what becomes of the call when the terminal or the console's reader goes
// away.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/fault_runs.h"
#include "tests/e2e/pty_terminal.h"

namespace {

// A caller's name that would set the window title, turn on mouse reporting
// and shift the terminal into its line-drawing set on a Linux terminal.
const std::string hostileName = "Eve\x1B]2;owned\a\x1B[?1000h\x0E";

std::string NodeWithName(const std::string& name) {
  e2e::NodeFiles files = e2e::SampleNode();
  std::string& sfDoors = files["SFDoors.Dat"];
  sfDoors.replace(sfDoors.find("Sample Caller"), 13, name);
  return e2e::MakeNodeDirectory(files);
}

TEST(SysOpTerminal, ShowsWhatADriverWouldNotObeyAsThePcShowsIt) {
  std::string node = NodeWithName(hostileName);
  e2e::PtyTerminal terminal;
  ASSERT_TRUE(terminal.Start(node, {{"LANG", "C.UTF-8"}}));
  auto prompt = [](const e2e::PtyTerminal& t) {
    return t.ScreenText().find("Any key to continue.") != std::string::npos;
  };
  ASSERT_TRUE(terminal.WaitUntil(prompt)) << terminal.ScreenText();
  const std::string& output = terminal.Output();
  EXPECT_EQ(output.find("\x1B]"), std::string::npos) << "no OSC string";
  EXPECT_EQ(output.find("\x1B[?1000h"), std::string::npos) << "no mouse reporting";
  EXPECT_EQ(output.find('\x0E'), std::string::npos) << "no shift out";
  // ESC as a left arrow, SO as a double note; the bell rang and shows nothing.
  EXPECT_EQ(terminal.RowText(8), "    Eve\xE2\x86\x90]2;owned\xE2\x86\x90[?1000h\xE2\x99\xAB:")
      << terminal.ScreenText();
  terminal.Type("x");
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);
  e2e::RemoveNodeDirectory(node);
}

}  // namespace
