// The board's signals in each phase of a remote call, with the built kelvo:
// SIGTERM, SIGINT, SIGHUP and SIGPIPE while the session is set up (the fatal
// report's pause), while the screen is drawn (the caller's line stalled) and
// while the door waits for the key. SIGTERM and SIGINT end it in order;
// SIGHUP is the carrier dropping and SIGPIPE a write to a line gone, neither a
// death. The caller's line and the SysOp's keyboard, both ptys, get their
// modes back every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/fault_runs.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

constexpr char carrierDropped[] =
    "\x1B[2JProgram timeout.  Carrier Dropped.\r\nReturning control to BBS.\r\n";

enum Phase : uint8_t { phaseSetup, phaseDrawing, phaseWaiting };

const char* PhaseName(Phase phase) {
  return phase == phaseSetup ? "setup" : phase == phaseDrawing ? "drawing" : "waiting";
}

// Writes into the line from the caller's side of the slave until the pty
// takes no more, so that the door's first writes find the line full.
void FillLine(int slave) {
  int flags = fcntl(slave, F_GETFL);
  fcntl(slave, F_SETFL, flags | O_NONBLOCK);
  char block[1024] = {};
  while (write(slave, block, sizeof block) > 0) {
  }
  while (write(slave, block, 1) > 0) {
  }
  fcntl(slave, F_SETFL, flags);
}

// The phase reached: the report's pause; the screen begun on the console
// while the line takes nothing; the prompt on the caller's screen.
bool ReachPhase(RemoteSession& session, Phase phase, int lineMaster) {
  switch (phase) {
    case phaseSetup:
      return session.WaitForConsole("Error saved in KELVOERR.LOG.");
    case phaseDrawing:
      return session.WaitForConsole("\x1B[2J");
    case phaseWaiting:
      session.WatchCaller(lineMaster);
      return session.WaitForPrompt();
  }
  return false;
}

// After a SIGPIPE the door goes on; the test ends it as a caller would.
void EndAfterIgnoredSignal(RemoteSession& session, Phase phase, int lineMaster) {
  switch (phase) {
    case phaseSetup:
      break;  // the report goes on to its end
    case phaseDrawing:
      session.WatchCaller(lineMaster);  // the caller reads again
      session.WaitForPrompt();
      session.CallerSends("x");
      break;
    case phaseWaiting:
      session.CallerSends("x");
      break;
  }
}

TEST(SignalFaults, EveryPhaseEndsCleanlyAndPutsTheTerminalsBack) {
  for (Phase phase : {phaseSetup, phaseDrawing, phaseWaiting}) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
      SCOPED_TRACE(std::string(PhaseName(phase)) + ", " + strsignal(signalNumber));
      std::string node = e2e::MakeRemoteNode(e2e::majorCount);
      if (phase == phaseSetup) unlink((node + "/SFDoors.Dat").c_str());
      e2e::PtyPair line = e2e::OpenPty();
      e2e::PtyPair keyboard = e2e::OpenPty();
      struct termios lineBefore, keyboardBefore;
      ASSERT_EQ(tcgetattr(line.slave, &lineBefore), 0);
      ASSERT_EQ(tcgetattr(keyboard.slave, &keyboardBefore), 0);
      if (phase == phaseDrawing) FillLine(line.slave);

      RemoteSession session;
      ASSERT_TRUE(session.Start(
          node, {{"KELVO_COM1", line.slavePath}, {"KELVO_KEYBOARD", keyboard.slavePath}}));
      ASSERT_TRUE(ReachPhase(session, phase, line.master));
      session.Signal(signalNumber);
      if (signalNumber == SIGPIPE) EndAfterIgnoredSignal(session, phase, line.master);
      e2e::ProcessEnd end = session.WaitForEnd();

      EXPECT_FALSE(end.killed);
      switch (signalNumber) {
        case SIGTERM:
        case SIGINT:
          EXPECT_EQ(end.exitCode, 128 + signalNumber);
          break;
        case SIGHUP:
          EXPECT_EQ(end.exitCode, 0);
          if (phase != phaseSetup) {
            EXPECT_TRUE(session.console.ends_with(carrierDropped))
                << testing::PrintToString(session.console);
          }
          break;
        case SIGPIPE:
          EXPECT_EQ(end.exitCode, 0);
          break;
      }
      // The report's record is written before its pause; SIGPIPE lets the
      // report go on to its end.
      if (phase == phaseSetup) {
        EXPECT_EQ(e2e::FatalCodeIn(session.console), 4);
      }
      if (phase == phaseSetup && signalNumber == SIGPIPE) {
        EXPECT_TRUE(session.console.ends_with("Now returning to BBS.\r\n"))
            << testing::PrintToString(session.console);
      }
      struct termios lineAfter, keyboardAfter;
      ASSERT_EQ(tcgetattr(line.slave, &lineAfter), 0);
      ASSERT_EQ(tcgetattr(keyboard.slave, &keyboardAfter), 0);
      EXPECT_TRUE(e2e::SameModes(lineAfter, lineBefore))
          << "line now    " << e2e::DescribeModes(lineAfter) << "\nline before "
          << e2e::DescribeModes(lineBefore);
      EXPECT_TRUE(e2e::SameModes(keyboardAfter, keyboardBefore))
          << "keyboard now    " << e2e::DescribeModes(keyboardAfter) << "\nkeyboard before "
          << e2e::DescribeModes(keyboardBefore);
      if (phase == phaseWaiting || (phase == phaseDrawing && signalNumber == SIGPIPE)) {
        close(session.ReleaseCaller());
      } else {
        close(line.master);
      }
      close(line.slave);
      close(keyboard.master);
      close(keyboard.slave);
      e2e::RemoveNodeDirectory(node);
    }
  }
}

}  // namespace
