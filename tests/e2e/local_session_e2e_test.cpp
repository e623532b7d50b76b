// The built kelvo in a local session on the SysOp's terminal, a pty rendered
// by libvterm: the milestone screen as the terminal shows it, the keys that
// end it, and the terminal's modes put back as they were on every end.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/pty_terminal.h"

namespace {

using e2e::PtyTerminal;

constexpr uint32_t fullBlock = 0x2588;
const std::string utf8Locale = "C.UTF-8";
const std::string prompt = "Any key to continue.";

// The sample node (a local session, the major milestone 1000), with the
// log-on count replaced when count is given.
std::string SampleNode(const std::string& count = "") {
  std::string doorSys = e2e::SampleNodeFile("DOOR.SYS");
  if (!count.empty()) {
    size_t start = 0;
    for (int line = 1; line < 16; ++line) start = doorSys.find("\r\n", start) + 2;
    doorSys.replace(start, doorSys.find("\r\n", start) - start, count);
  }
  return e2e::MakeNodeDirectory({{"DOOR.SYS", doorSys},
                                 {"ZAKELVO.CFG", e2e::SampleNodeFile("ZAKELVO.CFG")},
                                 {"SFDoors.Dat", e2e::SampleNodeFile("SFDoors.Dat")}});
}

bool PromptShown(const PtyTerminal& terminal) {
  return terminal.RowText(23) == prompt;
}

// kelvo on a sample node of its own in run: typed at its prompt, and its
// end, which is to be exit code 0.
void TypeAtThePrompt(PtyTerminal& run, const e2e::Environment& environment,
                     const std::string& typed) {
  std::string directory = SampleNode();
  ASSERT_TRUE(run.Start(directory, environment));
  EXPECT_TRUE(run.WaitUntil(PromptShown)) << run.ScreenText();
  run.Type(typed);
  EXPECT_EQ(run.WaitForEnd().exitCode, 0);
  e2e::RemoveNodeDirectory(directory);
}

class LocalSessionTest : public e2e::NodeTest {
 protected:
  // kelvo started on the sample node; true once its prompt is shown.
  bool StartAtPrompt(const e2e::Environment& environment = {{"LANG", utf8Locale}}) {
    node = SampleNode();
    if (!terminal.Start(node, environment)) return false;
    bool shown = terminal.WaitUntil(PromptShown);
    EXPECT_TRUE(shown) << terminal.ScreenText();
    return shown;
  }

  void ExpectModesAsBefore() {
    EXPECT_TRUE(e2e::SameModes(terminal.ModesNow(), terminal.ModesBefore()))
        << "now    " << e2e::DescribeModes(terminal.ModesNow()) << "\nbefore "
        << e2e::DescribeModes(terminal.ModesBefore());
  }

  PtyTerminal terminal;
};

TEST_F(LocalSessionTest, MilestoneScreenThenAnyKeyEnds) {
  ASSERT_TRUE(StartAtPrompt());
  std::string bar = "  ";
  for (int column = 3; column <= 77; ++column) bar += "\xE2\x96\x88";  // U+2588, the full block
  for (int row : {1, 3, 5, 18, 20, 22}) {
    EXPECT_EQ(terminal.RowText(row), bar) << "row " << row << "\n" << terminal.ScreenText();
    for (int column = 3; column <= 77; ++column) {
      ASSERT_EQ(terminal.CharacterAt(row, column), fullBlock)
          << "row " << row << " column " << column;
      ASSERT_TRUE(terminal.BlinksAt(row, column)) << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(terminal.RowText(8), "    Sample Caller:");
  EXPECT_EQ(terminal.RowText(9), "    You have logged on to the Sample Board 1000 times.");
  EXPECT_EQ(terminal.RowText(10), "    You are one of the major users.");
  for (int row : {2, 4, 6, 7, 11, 17, 19, 21, 24, 25}) {
    EXPECT_EQ(terminal.RowText(row), "") << "row " << row;
  }

  // While the door waits the terminal passes keys through: nothing echoes.
  struct termios waiting = terminal.ModesNow();
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO | ISIG), 0u) << e2e::DescribeModes(waiting);
  EXPECT_EQ(waiting.c_iflag & ICRNL, 0u) << e2e::DescribeModes(waiting);

  terminal.Type("x");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(terminal.Output().find('x'), std::string::npos) << "the key was echoed";
  ExpectModesAsBefore();
}

TEST_F(LocalSessionTest, F10ShowsTheNoticeAndEnds) {
  ASSERT_TRUE(StartAtPrompt());
  terminal.Type("\x1B[21~");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(terminal.RowText(1), "The SysOp has terminated this program.") << terminal.ScreenText();
  EXPECT_EQ(terminal.RowText(2), "Please standby as control returns to the BBS.");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(terminal.RowText(row), "") << "row " << row;
  EXPECT_EQ(terminal.CursorRow(), 3) << "the shell's prompt starts a line of its own";
  EXPECT_EQ(terminal.CursorColumn(), 1);
  ExpectModesAsBefore();
}

// A COM port wired to a descriptor the board never passed, whose number the
// door's own standard output then takes, opened again (the first goes to
// SFDoors.Dat, still open then): the SysOp's terminal is still the keyboard,
// not taken for the caller's line and dropped.
TEST_F(LocalSessionTest, ALineNumberTheBoardNeverPassedLeavesTheKeyboard) {
  std::string fd = std::to_string(e2e::NumbersKelvoOpensAs(2)[1]);
  ASSERT_TRUE(StartAtPrompt({{"LANG", utf8Locale}, {"KELVO_COM1", "fd:" + fd}}));
  terminal.Type("\x1B[21~");
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);
  EXPECT_EQ(terminal.RowText(1), "The SysOp has terminated this program.") << terminal.ScreenText();
  ExpectModesAsBefore();
}

// F9 in a local session: the burst of line noise and the bell on the
// console, the hang-up's wait of more than two seconds through the BIOS wait
// service, and the end.
TEST_F(LocalSessionTest, F9ShowsTheBurstAndEnds) {
  ASSERT_TRUE(StartAtPrompt());
  terminal.Type("\x1B[20~");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  const std::string& output = terminal.Output();
  size_t burst = output.rfind(prompt + " ");
  size_t bell = output.find('\a', burst);
  ASSERT_NE(burst, std::string::npos);
  ASSERT_NE(bell, std::string::npos) << testing::PrintToString(output.substr(burst));
  int characters = 0;  // UTF-8: every byte but the continuation bytes begins one
  for (size_t at = burst + prompt.size() + 1; at < bell; ++at) {
    if ((static_cast<uint8_t>(output[at]) & 0xC0) != 0x80) ++characters;
  }
  EXPECT_GE(characters, 8) << testing::PrintToString(output.substr(burst));
  EXPECT_LE(characters, 22) << testing::PrintToString(output.substr(burst));
  EXPECT_EQ(output.substr(bell), "\a\x1B[49m\r\n") << "the shell's prompt starts a line of its own";
  ExpectModesAsBefore();
}

// A lone ESC is a key of its own once nothing follows it, and so is ESC O
// (Alt-O); the door waits for the pause without a timer of its own, so this
// also shows the wait wakes.
TEST_F(LocalSessionTest, EscAloneIsAKey) {
  ASSERT_TRUE(StartAtPrompt());
  terminal.Type("\x1B");
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(terminal.RowText(1).find("SysOp"), std::string::npos);
  ExpectModesAsBefore();

  PtyTerminal altO;
  TypeAtThePrompt(altO, {{"LANG", utf8Locale}}, "\x1BO");
}

// A terminating signal while the door waits ends it by that signal, with
// the terminal's modes put back.
TEST_F(LocalSessionTest, SigtermWhileWaitingRestoresTheTerminal) {
  ASSERT_TRUE(StartAtPrompt());
  terminal.Signal(SIGTERM);
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 128 + SIGTERM);
  ExpectModesAsBefore();
}

// Outside a UTF-8 locale the terminal is given the PC's own bytes; the
// locale's variables count in their order, LC_ALL first.
TEST_F(LocalSessionTest, CharacterSetFollowsTheLocale) {
  struct Case {
    e2e::Environment environment;
    bool utf8;
  } cases[] = {
      {{{"LANG", "C"}}, false},
      {{{"LANG", "C"}, {"LC_ALL", utf8Locale}}, true},
      {{{"LANG", utf8Locale}, {"LC_CTYPE", "C"}}, false},
  };
  const std::string pcBar = "  " + std::string(75, '\xDB');
  for (const Case& c : cases) {
    PtyTerminal run;
    std::string directory = SampleNode();
    ASSERT_TRUE(run.Start(directory, c.environment));
    EXPECT_TRUE(run.WaitUntil([&](const PtyTerminal& shown) {
      return shown.Output().find(prompt) != std::string::npos;
    }));
    run.Type("x");
    EXPECT_EQ(run.WaitForEnd().exitCode, 0);
    EXPECT_EQ(run.Output().find(pcBar) != std::string::npos, !c.utf8) << c.environment.back().first;
    EXPECT_EQ(run.CharacterAt(1, 3) == fullBlock, c.utf8) << c.environment.back().first;
    e2e::RemoveNodeDirectory(directory);
  }
}

TEST_F(LocalSessionTest, NoMilestonePrintsNothing) {
  node = SampleNode("999");
  ASSERT_TRUE(terminal.Start(node, {{"LANG", utf8Locale}}));
  e2e::ProcessEnd end = terminal.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(terminal.Output(), "");
  ExpectModesAsBefore();
}

// A SysOp's terminal whose own colours are black on white, as xterm's are:
// the screen is black and every text on it bright white, as on a PC, not
// white on white; at the end the terminal has its own background back.
TEST_F(LocalSessionTest, LightBackgroundTerminalShowsEveryText) {
  terminal.UseLightBackground();
  ASSERT_TRUE(StartAtPrompt());
  for (int row : {2, 8, 9, 10, 15, 23, 24}) {
    for (int column = 1; column <= PtyTerminal::columns; ++column) {
      ASSERT_EQ(terminal.BackgroundAt(row, column), 0)
          << "row " << row << " column " << column << "\n"
          << testing::PrintToString(terminal.Output());
    }
  }
  for (int row : {8, 9, 10, 23}) {
    for (int column = 1; column <= 20; ++column) {
      ASSERT_EQ(terminal.ForegroundAt(row, column), 7) << "row " << row << " column " << column;
    }
  }
  terminal.Type("x");
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);
  EXPECT_TRUE(terminal.Output().ends_with("continue. \r\n\x1B[00;36;40m\x1B[49m"))
      << testing::PrintToString(terminal.Output());
}

// A light terminal without background-colour erase (GNU screen's entry has
// no bce): the door paints what its clear would have made black, so every
// cell of the screen is black, as on a terminal with bce; on one with bce
// nothing is painted.
TEST_F(LocalSessionTest, TerminalWithoutBackgroundColourEraseIsPaintedBlack) {
  terminal.UseLightBackground();
  terminal.EraseWithoutBackgroundColour();
  ASSERT_TRUE(StartAtPrompt({{"LANG", utf8Locale}, {"TERM", "screen"}}));
  for (int row = 1; row <= PtyTerminal::rows; ++row) {
    for (int column = 1; column <= PtyTerminal::columns; ++column) {
      ASSERT_EQ(terminal.BackgroundAt(row, column), 0)
          << "row " << row << " column " << column << "\n"
          << testing::PrintToString(terminal.Output());
    }
  }
  EXPECT_EQ(terminal.RowText(9), "    You have logged on to the Sample Board 1000 times.");
  EXPECT_EQ(terminal.CursorRow(), 23);
  terminal.Type("x");
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);

  PtyTerminal xterm;
  TypeAtThePrompt(xterm, {{"LANG", utf8Locale}, {"TERM", "xterm"}}, "x");
  EXPECT_EQ(xterm.Output().find(std::string(PtyTerminal::columns, ' ')), std::string::npos)
      << "painted on a terminal with bce";
}

// F9 and F10 as the terminfo entry for TERM gives them, besides the forms
// xterm and its kin send; with Shift or Alt they are other keys, and so is a
// terminal's own F11.
TEST_F(LocalSessionTest, FunctionKeysAsTheTerminalsEntryGivesThem) {
  struct Case {
    std::string term, typed;
    const char* shown;  // on row 1 at the end: F10's notice, or nothing
  } cases[] = {
      {"vt100", "\x1BOx", "The SysOp has terminated this program."},
      {"scoansi", "\x1B[V", "The SysOp has terminated this program."},
      {"linux", "\x1B[21~", "The SysOp has terminated this program."},
      {"vt100", "\x1B[21~", "The SysOp has terminated this program."},
      {"xterm", "\x1B[21;2~\x1B\x1B[21~\x1B[20;5~x", ""},
      {"scoansi", "\x1B[X\x1B[Wx", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term + " " + testing::PrintToString(c.typed));
    PtyTerminal run;
    TypeAtThePrompt(run, {{"LANG", utf8Locale}, {"TERM", c.term}}, c.typed);
    EXPECT_EQ(run.RowText(1).starts_with("The SysOp"), std::string(c.shown) != "")
        << run.ScreenText();
  }
}

// Each family's keys with Shift, Ctrl or Alt, typed before F10 in one
// write: a key the classic read gives ends the door before F10 is read, one
// it does not is dropped and F10 ends it with the SysOp's notice. TERM picks
// the family; screen and tmux send xterm's forms.
TEST_F(LocalSessionTest, ModifiedKeysOfEachTerminalFamily) {
  struct Case {
    std::string term, key;
    bool given;  // the classic read gives a key for it
  } cases[] = {
      {"xterm", "\x1B[21;2~", true},    // Shift-F10
      {"xterm", "\x1B[1;5D", true},     // Ctrl-Left
      {"xterm", "\x1B\x1B[21~", true},  // Alt-F10: not F10
      {"xterm",
       "\x1B"
       "c",
       true},                          // Alt-C
      {"xterm", "\xC3\xA3", true},     // Alt-C in eight-bit form
      {"xterm", "\x1B[1;5A", false},   // Ctrl-Up
      {"xterm", "\x1B[23~", false},    // F11
      {"xterm", "\x1B\x1B[A", false},  // Alt-Up
      {"xterm", "\x1B[", false},       // Alt-[ (ESC [ then F10's own ESC)
      {"rxvt", "\x1B[25~", true},      // Shift-F3
      {"rxvt", "\x1B[21^", true},      // Ctrl-F10
      {"rxvt", "\x1B[7$", true},       // Shift-Home
      {"rxvt", "\x1B[23~", false},     // Shift-F1, F11's bytes
      {"linux", "\x1B[25~", true},     // Shift-F1
      {"linux", "\x1B[G", false},      // the keypad's 5
      {"linux", "\x1B[1;5D", false},   // xterm's Ctrl-Left, not the console's
      {"screen", "\x1B[1;2P", true},   // Shift-F1
      {"screen", "\x1B[3;5~", false},  // Ctrl-Delete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term + " " + testing::PrintToString(c.key));
    PtyTerminal run;
    TypeAtThePrompt(run, {{"LANG", utf8Locale}, {"TERM", c.term}}, c.key + "\x1B[21~");
    EXPECT_EQ(run.RowText(1).starts_with("The SysOp"), !c.given) << run.ScreenText();
  }
}

// vt100's F9 is the keypad's 7 in the built-in forms: the entry wins.
TEST_F(LocalSessionTest, F9OfAVt100) {
  node = SampleNode();
  ASSERT_TRUE(terminal.Start(node, {{"LANG", utf8Locale}, {"TERM", "vt100"}}));
  ASSERT_TRUE(terminal.WaitUntil(PromptShown)) << terminal.ScreenText();
  terminal.Type("\x1BOw");
  EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);
  EXPECT_TRUE(terminal.Output().ends_with("\a\x1B[49m\r\n"))
      << testing::PrintToString(terminal.Output());
}

}  // namespace
