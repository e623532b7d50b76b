// The SysOp's terminal with the built kelvo: what of the door's local output
// it is let obey (a PC ANSI driver's repertoire, whatever a drop file holds),
// and what becomes of the call when the terminal or the console's reader goes
// away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/e2e/fault_runs.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/tmux_pane.h"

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

enum LostConsole : uint8_t { pipeOnStdout, consoleFifo, sysopTerminal, namedTerminal };

constexpr char prompt[] = "Any key to continue.";
constexpr std::chrono::seconds endBound{10};

// Counts the lines of text that hold part.
// The sample node, for a local session; or a remote caller's, on a milestone.
std::string LocalOrRemoteNode(bool remote) {
  return remote ? e2e::MakeRemoteNode(e2e::minorCount) : e2e::MakeNodeDirectory(e2e::SampleNode());
}

int LinesHolding(const std::string& text, const std::string& part) {
  int count = 0;
  for (const std::string& line : e2e::SplitLines(text, "\n"))
    count += line.find(part) != std::string::npos;
  return count;
}

// The SysOp's terminal in a local session closed as a window is, or a tmux
// pane killed: the kernel hangs up the door's controlling terminal and sends
// it SIGHUP. The door ends as on a hang-up.
void LocalTerminalClosed(const std::string& node) {
  e2e::PtyTerminal terminal;
  ASSERT_TRUE(terminal.Start(node, {{"LANG", "C.UTF-8"}}));
  ASSERT_TRUE(terminal.WaitUntil([](const e2e::PtyTerminal& t) {
    return t.ScreenText().find(prompt) != std::string::npos;
  })) << terminal.ScreenText();
  terminal.HangUp();
  e2e::ProcessEnd end = terminal.WaitForEnd(endBound);
  EXPECT_EQ(end.exitCode, 0);
}

// A console whose reader goes away once the screen is drawn: a pipe on
// standard output, a FIFO, or the SysOp's terminal (a pty as standard input
// and output and the door's controlling terminal, its master closed: the
// kernel hangs it up and sends the door SIGHUP, in whichever order the door
// comes to see them). In a local session the door ends as on a hang-up; in a
// remote one the call goes on without the mirror and the keys, one note said.
// boardHangsUp: instead of the caller's key, the board's SIGHUP, which still
// drops the carrier once the loss is taken.
void ConsoleReaderGone(const std::string& node, LostConsole kind, bool remote, bool boardHangsUp) {
  e2e::Environment environment;
  e2e::PtyPair keyboard, caller, terminal;
  int consoleFd = -1, stdoutFd = -1, stdFd = -1;
  if (kind == sysopTerminal || kind == namedTerminal) {
    terminal = e2e::OpenPty();
    consoleFd = terminal.master;
  }
  if (kind == sysopTerminal) {
    stdFd = terminal.slave;
  } else if (kind == namedTerminal) {
    environment.push_back({"KELVO_CONSOLE", terminal.slavePath});
    environment.push_back({"KELVO_KEYBOARD", terminal.slavePath});
  } else {
    keyboard = e2e::OpenPty();
    environment.push_back({"KELVO_KEYBOARD", keyboard.slavePath});
  }
  if (kind == pipeOnStdout) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    consoleFd = ends[0];
    stdoutFd = ends[1];
  } else if (kind == consoleFifo) {
    std::string path = node + "/console.fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    consoleFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    environment.push_back({"KELVO_CONSOLE", path});
  }
  if (remote) {
    caller = e2e::OpenPty();
    environment.push_back({"KELVO_COM1", caller.slavePath});
  }
  e2e::RemoteSession session;
  session.stdinIsControllingTerminal = kind == sysopTerminal;
  // Standard error stays the test's, to read the note.
  ASSERT_TRUE(session.Start(node, environment, stdFd, stdFd >= 0 ? stdFd : stdoutFd));
  for (int fd : {stdoutFd, stdFd}) {
    if (fd >= 0) close(fd);
  }
  session.WatchConsole(consoleFd);
  if (remote) session.WatchCaller(caller.master);
  ASSERT_TRUE(session.WaitForConsole(prompt)) << testing::PrintToString(session.console);
  close(session.ReleaseConsole());
  if (remote) {
    // The note said, the door goes on waiting, and the caller's key ends it.
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.errors.find("the call goes on") != std::string::npos; }, endBound))
        << testing::PrintToString(session.errors);
    EXPECT_GE(session.Sleeps(), 0) << "the door ended";
    if (boardHangsUp) {
      session.Signal(SIGHUP);
    } else {
      session.CallerSends("x");
    }
  }
  e2e::ProcessEnd end = session.WaitForEnd(endBound);
  EXPECT_FALSE(end.killed);
  EXPECT_EQ(end.exitCode, 0) << testing::PrintToString(session.errors);
  EXPECT_EQ(session.errors.find("Runtime error"), std::string::npos) << session.errors;
  EXPECT_EQ(LinesHolding(session.errors, remote ? "the call goes on" : "ends as on a hang-up"), 1)
      << session.errors;
  EXPECT_EQ(session.caller.find("call goes on"), std::string::npos)
      << "nothing on the caller's line";
  // The reason is the console's own: a pipe breaks, a terminal hangs up (its
  // keyboard's read may see that first, and the note is then the keyboard's).
  if (kind == namedTerminal) {
    EXPECT_EQ(session.errors.find("Broken pipe"), std::string::npos) << session.errors;
    EXPECT_TRUE(session.errors.find(": Input/output error: the local console is gone") !=
                    std::string::npos ||
                session.errors.find(": the SysOp's terminal hung up") != std::string::npos)
        << session.errors;
  } else if (kind != sysopTerminal) {
    EXPECT_NE(session.errors.find(": Broken pipe: the local console is gone"), std::string::npos)
        << session.errors;
  }
  int namedSlave = kind == namedTerminal ? terminal.slave : -1;  // the other is closed
  for (int fd : {keyboard.master, keyboard.slave, caller.slave, namedSlave}) {
    if (fd >= 0) close(fd);
  }
}

// The exit code the pane's shell wrote to path, once it has closed the file;
// -1 when none came within the bound.
int StatusWritten(int watch, const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + endBound;
  for (;;) {
    std::string text = e2e::ReadNodeDirectory(path.substr(0, path.rfind('/')))["status"];
    if (!text.empty()) return std::stoi(text);
    struct pollfd ready = {watch, POLLIN, 0};
    if (!e2e::PollBefore(&ready, 1, deadline)) return -1;
    char events[4096];
    while (read(watch, events, sizeof events) > 0) {
    }
  }
}

// A local session in a tmux pane that the SysOp kills: the door ends as on a
// hang-up. The pane's shell catches SIGHUP (so the door gets it as from a
// board's shell, by default) and writes the door's exit code.
void TmuxPaneKilled(const std::string& node) {
  e2e::TmuxPane pane;
  std::string status = node + "/status";
  ASSERT_TRUE(pane.Start("sh -c 'trap : HUP; cd " + node + " && " + e2e::KelvoProgram({}) +
                         "; echo $? > " + status + "'"));
  ASSERT_TRUE(pane.WaitForText(prompt)) << pane.Screen();
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(inotify_add_watch(watch, node.c_str(), IN_CLOSE_WRITE), 0);
  pane.Kill();
  EXPECT_EQ(StatusWritten(watch, status), 0);
  close(watch);
}

// After the SysOp's side is lost: a call goes on to the caller's key, a
// local session ends; either way in order (exit 0, no run-time error), with
// one note that holds noted.
void ExpectTheLossTaken(e2e::RemoteSession& session, bool remote, const std::string& noted) {
  if (remote) {
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.errors.find("the call goes on") != std::string::npos; }, endBound))
        << session.errors;
    session.CallerSends("x");
  }
  e2e::ProcessEnd end = session.WaitForEnd(endBound);
  EXPECT_FALSE(end.killed);
  EXPECT_EQ(end.exitCode, 0) << session.errors;
  EXPECT_EQ(session.errors.find("Runtime error"), std::string::npos) << session.errors;
  EXPECT_EQ(LinesHolding(session.errors, noted), 1) << session.errors;
}

// A console whose reader is gone before the screen is drawn: the door's own
// write meets the broken pipe, not its wait, and that is the same loss, no
// disk fault (run-time error 101).
TEST(SysOpTerminal, ConsoleGoneBeforeTheScreenIsTheSameLoss) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    std::string node = LocalOrRemoteNode(remote);
    e2e::PtyPair keyboard = e2e::OpenPty(), caller;
    e2e::Environment environment = {{"KELVO_KEYBOARD", keyboard.slavePath}};
    if (remote) {
      caller = e2e::OpenPty();
      environment.push_back({"KELVO_COM1", caller.slavePath});
    }
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    e2e::RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment, -1, ends[1]));
    close(ends[1]);
    if (remote) {
      session.WatchCaller(caller.master);
      ASSERT_TRUE(session.WaitForCaller(prompt)) << testing::PrintToString(session.caller);
    }
    ExpectTheLossTaken(session, remote, "standard output: Broken pipe: the local console is gone");
    for (int fd : {keyboard.master, keyboard.slave, caller.slave}) {
      if (fd >= 0) close(fd);
    }
    e2e::RemoveNodeDirectory(node);
  }
}

// The keyboard's terminal hung up while the console (a FIFO) is still read:
// the same loss, said as the keyboard's.
TEST(SysOpTerminal, KeyboardTerminalGoneAloneIsTheSameLoss) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    std::string node = LocalOrRemoteNode(remote);
    e2e::PtyPair keyboard = e2e::OpenPty(), caller;
    std::string fifo = node + "/console.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int consoleFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    e2e::Environment environment = {{"KELVO_KEYBOARD", keyboard.slavePath},
                                    {"KELVO_CONSOLE", fifo}};
    if (remote) {
      caller = e2e::OpenPty();
      environment.push_back({"KELVO_COM1", caller.slavePath});
    }
    e2e::RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchConsole(consoleFd);
    if (remote) session.WatchCaller(caller.master);
    ASSERT_TRUE(session.WaitForConsole(prompt)) << testing::PrintToString(session.console);
    close(keyboard.master);
    close(keyboard.slave);
    ExpectTheLossTaken(session, remote,
                       "KELVO_KEYBOARD=" + keyboard.slavePath + ": the SysOp's terminal hung up");
    if (caller.slave >= 0) close(caller.slave);
    e2e::RemoveNodeDirectory(node);
  }
}

TEST(SysOpTerminal, LostConsoleEndsALocalSessionAndLeavesACallGoingOn) {
  struct Case {
    const char* what;
    LostConsole kind;
    bool remote;
    bool boardHangsUp = false;
  } cases[] = {
      {"local, the pipe on standard output", pipeOnStdout, false},
      {"local, the FIFO", consoleFifo, false},
      {"local, the terminal on standard I/O", sysopTerminal, false},
      {"local, the terminal the console and keyboard settings name", namedTerminal, false},
      {"remote, the pipe on standard output", pipeOnStdout, true},
      {"remote, the FIFO", consoleFifo, true},
      {"remote, the terminal on standard I/O", sysopTerminal, true},
      {"remote, the terminal the console and keyboard settings name", namedTerminal, true},
      {"remote, the FIFO, then the board's SIGHUP", consoleFifo, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string node = LocalOrRemoteNode(c.remote);
    ConsoleReaderGone(node, c.kind, c.remote, c.boardHangsUp);
    e2e::RemoveNodeDirectory(node);
  }
  {
    SCOPED_TRACE("local, the controlling terminal closed");
    std::string node = e2e::MakeNodeDirectory(e2e::SampleNode());
    LocalTerminalClosed(node);
    e2e::RemoveNodeDirectory(node);
  }
  SCOPED_TRACE("local, its tmux pane killed");
  if (!HaveProgram("tmux")) GTEST_SKIP() << e2e::tmuxMissing;
  std::string node = e2e::MakeNodeDirectory(e2e::SampleNode());
  TmuxPaneKilled(node);
  e2e::RemoveNodeDirectory(node);
}

}  // namespace
