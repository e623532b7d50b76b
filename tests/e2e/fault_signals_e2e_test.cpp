// The board's signals in each phase of a remote call, with the built kelvo:
// SIGTERM, SIGINT, SIGHUP, SIGPIPE and every other whose default ends a
// process, while the session is set up (the fatal report's pause), while the
// screen is drawn (the caller's line stalled) and while the door waits for
// the key. All but two end it in order, by that signal; SIGHUP is the carrier
// dropping and SIGPIPE a write to a line gone, neither a death. The caller's
// line and the SysOp's keyboard, both ptys, get their modes back every time.
// A signal that comes just as the fatal report's pause begins ends it there,
// one that comes while the door connects to its line ends the connect, and
// one that the board ignores stays ignored.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fault_runs.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

using e2e::carrierDropped;

enum Phase : uint8_t { phaseSetup, phaseDrawing, phaseWaiting };

const char* PhaseName(Phase phase) {
  return phase == phaseSetup ? "setup" : phase == phaseDrawing ? "drawing" : "waiting";
}

// The phase reached: the report's pause; the screen begun on the console
// while the line takes nothing; the prompt on the caller's screen.
bool ReachPhase(RemoteSession& session, Phase phase, int callerEnd) {
  switch (phase) {
    case phaseSetup:
      return session.WaitForConsole("Error saved in KELVOERR.LOG.");
    case phaseDrawing:
      return session.WaitForConsole("\x1B[2J");
    case phaseWaiting:
      session.WatchCaller(callerEnd);
      return session.WaitForPrompt();
  }
  return false;
}

// After a SIGPIPE the door goes on; the test ends it as a caller would.
void EndAfterIgnoredSignal(RemoteSession& session, Phase phase, int callerEnd) {
  switch (phase) {
    case phaseSetup:
      break;  // the report goes on to its end
    case phaseDrawing:
      session.WatchCaller(callerEnd);  // the caller reads again
      session.WaitForPrompt();
      session.CallerSends("x");
      break;
    case phaseWaiting:
      session.CallerSends("x");
      break;
  }
}

// The caller's line: a pty, but for the drawing phase an inherited socket
// filled before the door starts, so that the door's first writes stall (a
// pty's buffer takes the whole screen).
struct CallerLine {
  e2e::PtyPair pty;
  e2e::SocketPair socket;
  struct termios before = {};

  explicit CallerLine(Phase phase) {
    if (phase == phaseDrawing) {
      socket = e2e::OpenSocketPair();
      e2e::FillUntilFull(socket.doorEnd);
    } else {
      pty = e2e::OpenPty();
      tcgetattr(pty.slave, &before);
    }
  }
  std::string Setting() const {
    return socket.doorEnd >= 0 ? "fd:" + std::to_string(socket.doorEnd) : pty.slavePath;
  }
  int CallerEnd() const { return socket.callerEnd >= 0 ? socket.callerEnd : pty.master; }
  void ExpectModesBack() const {
    if (pty.slave < 0) return;  // a socket has none
    struct termios now;
    ASSERT_EQ(tcgetattr(pty.slave, &now), 0);
    EXPECT_TRUE(e2e::SameModes(now, before)) << "line now    " << e2e::DescribeModes(now)
                                             << "\nline before " << e2e::DescribeModes(before);
  }
  ~CallerLine() {
    for (int fd : {pty.master, pty.slave, socket.callerEnd, socket.doorEnd}) {
      if (fd >= 0) close(fd);
    }
  }
};

// The board's own, and every other whose default ends a process: timers,
// limits and the real-time ones (SIGSYS and SIGTRAP pass on as faults do).
// qemu-user keeps this machine's first two real-time signals for itself:
// sent to the emulator that runs another machine's kelvo, SIGRTMIN ends the
// emulator without ever reaching the door, so it is left out there.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {
      SIGTERM, SIGINT,  SIGHUP,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
      SIGPROF, SIGPOLL, SIGXCPU, SIGPWR,  SIGSYS,  SIGTRAP, SIGRTMAX,
  };
  if (std::string(KELVO_EMULATOR).empty()) signals.push_back(SIGRTMIN);
  return signals;
}

TEST(SignalFaults, EveryPhaseEndsCleanlyAndPutsTheTerminalsBack) {
  for (Phase phase : {phaseSetup, phaseDrawing, phaseWaiting}) {
    for (int signalNumber : EndingSignals()) {
      SCOPED_TRACE(std::string(PhaseName(phase)) + ", " + strsignal(signalNumber));
      std::string node = e2e::MakeRemoteNode(e2e::majorCount);
      if (phase == phaseSetup) unlink((node + "/SFDoors.Dat").c_str());
      CallerLine line(phase);
      e2e::PtyPair keyboard = e2e::OpenPty();
      struct termios keyboardBefore;
      ASSERT_EQ(tcgetattr(keyboard.slave, &keyboardBefore), 0);

      RemoteSession session;
      ASSERT_TRUE(session.Start(
          node, {{"KELVO_COM1", line.Setting()}, {"KELVO_KEYBOARD", keyboard.slavePath}}));
      ASSERT_TRUE(ReachPhase(session, phase, line.CallerEnd()));
      session.Signal(signalNumber);
      if (signalNumber == SIGPIPE) EndAfterIgnoredSignal(session, phase, line.CallerEnd());
      e2e::ProcessEnd end = session.WaitForEnd();
      if (phase != phaseSetup) session.ReleaseCaller();  // CallerLine closes it

      EXPECT_FALSE(end.killed);
      switch (signalNumber) {
        default:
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
      // The signal came while the screen was still being drawn.
      if (phase == phaseDrawing && signalNumber != SIGPIPE) {
        EXPECT_EQ(session.console.find("Any key to continue."), std::string::npos);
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
      line.ExpectModesBack();
      struct termios keyboardAfter;
      ASSERT_EQ(tcgetattr(keyboard.slave, &keyboardAfter), 0);
      EXPECT_TRUE(e2e::SameModes(keyboardAfter, keyboardBefore))
          << "keyboard now    " << e2e::DescribeModes(keyboardAfter) << "\nkeyboard before "
          << e2e::DescribeModes(keyboardBefore);
      close(keyboard.master);
      close(keyboard.slave);
      e2e::RemoveNodeDirectory(node);
    }
  }
}

// A signal the board started the door with ignored (nohup's SIGHUP, or any
// other) stays ignored: sent while the door waits for the key, it ends
// nothing, and the key ends the call as on any other.
TEST(SignalFaults, ASignalTheBoardIgnoresStaysIgnored) {
  for (int signalNumber : {SIGHUP, SIGUSR1, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    std::string node = e2e::MakeRemoteNode(e2e::majorCount);
    CallerLine line(phaseWaiting);
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(signalNumber, &ignore, &before), 0);
    RemoteSession session;
    bool started = session.Start(node, {{"KELVO_COM1", line.Setting()}});
    sigaction(signalNumber, &before, nullptr);  // the child took it over exec
    ASSERT_TRUE(started);
    ASSERT_TRUE(ReachPhase(session, phaseWaiting, line.CallerEnd()));
    session.Signal(signalNumber);
    session.CallerSends("x");
    e2e::ProcessEnd end = session.WaitForEnd();
    session.ReleaseCaller();
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(session.console.find("Carrier Dropped"), std::string::npos)
        << testing::PrintToString(session.console);
    line.ExpectModesBack();
    e2e::RemoveNodeDirectory(node);
  }
}

// The board's signal in the instant between the door's last look at its
// pending end and the start of the fatal report's five-second pause wakes
// the pause at once (no sleeping it out) and ends the door there, in order;
// SIGHUP, before any line is open, with exit code 0.
TEST(SignalFaults, SignalAsTheReportsPauseBeginsEndsItThere) {
  if (!e2e::PreloadReachesSleeps())
    GTEST_SKIP() << "under qemu-user the preloaded library cannot reach kelvo's sleeps";
  struct Case {
    int signalNumber;
    int exitCode;
  } cases[] = {
      {SIGTERM, 128 + SIGTERM},
      {SIGINT, 128 + SIGINT},
      {SIGHUP, 0},
      {SIGRTMIN, 128 + SIGRTMIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signalNumber));
    std::string node = e2e::MakeNodeDirectory(e2e::Without(e2e::SampleNode(), "SFDoors.Dat"));
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, e2e::SignalBeforeSleep("SIGNAL_BEFORE_SLEEP", c.signalNumber)));
    e2e::ProcessEnd end = session.WaitForEnd();
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_EQ(e2e::FatalCodeIn(session.console), 4);
    EXPECT_EQ(session.errors, "signal_before_sleep: woken\n");
    EXPECT_TRUE(session.console.ends_with("Error saved in KELVOERR.LOG.\r\n"))
        << testing::PrintToString(session.console);
    std::vector<std::string> records;
    EXPECT_TRUE(e2e::SplitRecords(e2e::ReadNodeDirectory(node)["KELVOERR.LOG"], records));
    EXPECT_EQ(records.size(), 1u);
    e2e::RemoveNodeDirectory(node);
  }
}

// A TCP listener on loopback whose queue one waiting connection fills: the
// kernel drops every later connection's SYN, so a connect to it is never
// answered and waits out its bound, as one to a board that has stopped
// accepting does.
struct FullTcpListener {
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  int waiting = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

  FullTcpListener() {
    listen(listener, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(waiting, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
  }
  ~FullTcpListener() {
    close(waiting);
    close(listener);
  }
  // A connection to it has sent its SYN and waits for the answer.
  bool ConnectWaiting() const {
    std::ifstream table("/proc/net/tcp");
    char remote[16];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", port);
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, peer, state;
      fields >> slot >> local >> peer >> state;
      if (peer == remote && state == "02") return true;  // SYN_SENT
    }
    return false;
  }
};

// The board's signal while the door connects to a listener that does not
// answer (tcp:) ends the door at once, as in every other wait: by the
// signal, SIGHUP with exit code 0, before any line is open, and no failure
// of the line is reported. Whether it comes during the wait or in the
// instant before it, which the preloaded library hits.
TEST(SignalFaults, SignalEndsTheConnectToAListenerAtOnce) {
  struct Case {
    int signalNumber;
    int exitCode;
  } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGINT, 128 + SIGINT}, {SIGHUP, 0}};
  for (bool beforeTheSleep : {false, true}) {
    if (beforeTheSleep && !e2e::PreloadReachesSleeps()) continue;  // qemu-user: see above
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(strsignal(c.signalNumber)) +
                   (beforeTheSleep ? ", just before the wait" : ", during the wait"));
      std::string node = e2e::MakeRemoteNode(e2e::minorCount);
      FullTcpListener board;
      e2e::Environment environment = {
          {"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(board.port)}};
      if (beforeTheSleep) {
        for (auto setting : e2e::SignalBeforeSleep("SIGNAL_BEFORE_SLEEP", c.signalNumber)) {
          environment.push_back(setting);
        }
      }
      RemoteSession session;
      ASSERT_TRUE(session.Start(node, environment));
      if (!beforeTheSleep) {
        ASSERT_TRUE(session.WaitForState([&] { return board.ConnectWaiting(); }));
        session.Signal(c.signalNumber);
      }
      e2e::ProcessEnd end = session.WaitForEnd();
      EXPECT_FALSE(end.killed);
      EXPECT_EQ(end.exitCode, c.exitCode);
      EXPECT_EQ(session.errors, beforeTheSleep ? "signal_before_sleep: woken\n" : "");
      EXPECT_EQ(session.console.find("Connection timed out"), std::string::npos)
          << testing::PrintToString(session.console);
      e2e::RemoveNodeDirectory(node);
    }
  }
}

}  // namespace
