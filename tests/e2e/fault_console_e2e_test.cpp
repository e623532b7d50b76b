// The standard descriptors and the console as a careless board leaves them,
// with the built kelvo: descriptors closed at start (">&-", "<&-"), a console
// that cannot be written (/dev/full), and a console whose reader has stalled
// when the board's signal comes, sent from outside or just as the console's
// wait begins.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fault_runs.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::capturedFd;
using e2e::closedFd;
using e2e::NodeFiles;

int OpenDevice(const char* path, int flags) {
  int fd = open(path, flags | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path << ": " << strerror(errno);
  return fd;
}

constexpr char writeFault[] = "Runtime error 101: disk write error.";

// The local sample node, or one of a remote caller on COM1.
enum NodeKind : uint8_t { localMilestone, fatalReport, noConfig, noDoorSys, remoteCaller };

std::string MakeNode(NodeKind kind) {
  NodeFiles files = e2e::SampleNode();
  switch (kind) {
    case localMilestone:
      break;
    case fatalReport:
      files.erase("SFDoors.Dat");
      break;
    case noConfig:
      files.erase("ZAKELVO.CFG");
      break;
    case noDoorSys:
      files.erase("DOOR.SYS");
      break;
    case remoteCaller:
      return e2e::MakeRemoteNode(e2e::majorCount);
  }
  return e2e::MakeNodeDirectory(files);
}

// What stands for a standard descriptor in a case.
enum Standard : uint8_t { closed, captured, devNull, devFull };

int StandardFd(Standard standard, int nullFd, int fullFd) {
  switch (standard) {
    case closed:
      return closedFd;
    case captured:
      return capturedFd;
    case devNull:
      return nullFd;
    case devFull:
      return fullFd;
  }
  return closedFd;
}

// Closed descriptors are held on /dev/null: the error log holds exactly its
// record and nothing of the console, and standard I/O as the line with one of
// them closed is refused. A console on a full disk is run-time error 101 on
// every path, and a report on it adds no record to the log.
TEST(ConsoleFaults, ClosedDescriptorsAndAConsoleThatCannotBeWritten) {
  struct Case {
    const char* what;
    NodeKind node;
    Standard in, out, err;
    bool stdioLine;
    int exitCode;
    const char* errors;  // the start of standard error
    int records;         // in KELVOERR.LOG; -1: no log
  } cases[] = {
      {"report, output closed", fatalReport, devNull, closed, captured, false, 0, "", 1},
      {"report, all three closed", fatalReport, closed, closed, closed, false, 0, "", 1},
      {"report, output and error closed", fatalReport, devNull, closed, closed, false, 0, "", 1},
      {"milestone, input closed", localMilestone, closed, captured, captured, false, 0, "", -1},
      {"stdio line, output closed", remoteCaller, devNull, closed, captured, true, 6,
       "KELVO_COM1=stdio: standard output is closed", -1},
      {"stdio line, input closed", remoteCaller, closed, captured, captured, true, 6,
       "KELVO_COM1=stdio: standard input is closed", -1},
      {"no ZAKELVO.CFG, console full", noConfig, devNull, devFull, captured, false, 101, writeFault,
       -1},
      {"no DOOR.SYS, console full", noDoorSys, devNull, devFull, captured, false, 101, writeFault,
       -1},
      {"report, console full", fatalReport, devNull, devFull, captured, false, 101, writeFault, -1},
      {"milestone, console full", localMilestone, devNull, devFull, captured, false, 101,
       writeFault, -1},
  };
  int nullFd = OpenDevice("/dev/null", O_RDWR);
  int fullFd = OpenDevice("/dev/full", O_WRONLY);
  // All at once: each fatal report pauses for its five seconds.
  std::vector<std::string> nodes;
  std::vector<e2e::KelvoRun> runs(std::size(cases));
  std::vector<std::thread> threads;
  for (size_t at = 0; at < std::size(cases); ++at) {
    const Case& c = cases[at];
    nodes.push_back(MakeNode(c.node));
    e2e::Environment environment;
    if (c.stdioLine) environment.push_back({"KELVO_COM1", "stdio"});
    threads.emplace_back([&, at, environment, node = nodes.back()] {
      runs[at] =
          e2e::RunKelvoOn(node, environment, StandardFd(c.in, nullFd, fullFd),
                          StandardFd(c.out, nullFd, fullFd), StandardFd(c.err, nullFd, fullFd));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t at = 0; at < std::size(cases); ++at) {
    const Case& c = cases[at];
    e2e::KelvoRun& run = runs[at];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.errors.starts_with(c.errors)) << testing::PrintToString(run.errors);
    if (c.records < 0) {
      EXPECT_EQ(run.files.count("KELVOERR.LOG"), 0u);
    } else {
      std::vector<std::string> records;
      EXPECT_TRUE(e2e::SplitRecords(run.files["KELVOERR.LOG"], records))
          << testing::PrintToString(run.files["KELVOERR.LOG"]);
      EXPECT_EQ(static_cast<int>(records.size()), c.records);
    }
    e2e::RemoveNodeDirectory(nodes[at]);
  }
  close(nullFd);
  close(fullFd);
}

// Fills a pipe until it takes no byte more, then makes the descriptor
// blocking again, as a board's standard output is.
void FillPipe(int fd) {
  std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// An inotify descriptor that reads an event once path has been opened.
int WatchOpens(const std::string& path) {
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  EXPECT_GE(watch, 0) << strerror(errno);
  EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << path << ": " << strerror(errno);
  return watch;
}

bool WaitForEvent(int watch, std::chrono::seconds limit) {
  struct pollfd ready = {watch, POLLIN, 0};
  int got;
  do {
    got = poll(&ready, 1, static_cast<int>(limit.count() * 1000));
  } while (got < 0 && errno == EINTR);
  return got > 0;
}

// A console whose reader has stopped reading (a suspended monitor), full, as
// standard output (a pipe) or a FIFO, and the SysOp's keyboard on a pty.
struct StalledConsole {
  int readEnd = -1;
  int writeEnd = -1;
  int stdoutFd = -1;  // for kelvo, -1 with a FIFO
  e2e::PtyPair keyboard;
  e2e::Environment environment;

  StalledConsole(const std::string& node, bool fifo) {
    if (fifo) {
      std::string path = node + "/console.fifo";
      EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
      readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writeEnd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      environment.push_back({"KELVO_CONSOLE", path});
    } else {
      int ends[2];
      EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
      readEnd = ends[0];
      writeEnd = stdoutFd = ends[1];
    }
    EXPECT_GE(readEnd, 0);
    EXPECT_GE(writeEnd, 0);
    FillPipe(writeEnd);
    keyboard = e2e::OpenPty();
    environment.push_back({"KELVO_KEYBOARD", keyboard.slavePath});
  }
  ~StalledConsole() {
    for (int fd : {readEnd, writeEnd, keyboard.master, keyboard.slave}) close(fd);
  }
  StalledConsole(const StalledConsole&) = delete;
  StalledConsole& operator=(const StalledConsole&) = delete;
};

// Runs a case on each kind of stalled console (standard output, a FIFO) with
// each of the board's ending signals, on a node of its own.
void ForEachStalledConsole(
    const std::function<void(const std::string&, StalledConsole&, int)>& runCase) {
  for (bool fifo : {false, true}) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(fifo ? "FIFO console, " : "standard output, ") +
                   strsignal(signalNumber));
      std::string node = MakeNode(fatalReport);
      {
        StalledConsole console(node, fifo);
        runCase(node, console, signalNumber);
      }
      e2e::RemoveNodeDirectory(node);
    }
  }
}

int ExitCodeFor(int signalNumber) {
  return signalNumber == SIGHUP ? 0 : 128 + signalNumber;
}

// The board's SIGTERM ends the door by that signal, its SIGHUP with exit
// code 0, at once, whether the console is standard output or a FIFO. The
// signal comes once the door has opened the SysOp's keyboard, which it does
// after its handlers are in place and just before its first console write.
TEST(ConsoleFaults, SignalEndsTheDoorWhileItsConsoleStalls) {
  ForEachStalledConsole([](const std::string& node, StalledConsole& console, int signalNumber) {
    int opens = WatchOpens(console.keyboard.slavePath);
    e2e::RemoteSession session;
    ASSERT_TRUE(session.Start(node, console.environment, -1, console.stdoutFd));
    ASSERT_TRUE(WaitForEvent(opens, e2e::defaultRunLimit));
    session.Signal(signalNumber);
    e2e::ProcessEnd end = session.WaitForEnd();
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, ExitCodeFor(signalNumber));
    EXPECT_EQ(e2e::ReadNodeDirectory(node).count("KELVOERR.LOG"), 0u);
    close(opens);
  });
}

// The board's signal in the instant between the console's last look at a
// pending end and its wait for the stalled reader wakes the wait, and the
// door ends at once rather than when the reader reads again; the bound is
// far below the time the run is left to take, which is for ever.
TEST(ConsoleFaults, SignalAsTheStalledConsolesWaitBeginsEndsItThere) {
  if (!e2e::PreloadReachesSleeps())
    GTEST_SKIP() << "under qemu-user the preloaded library cannot reach kelvo's sleeps";
  ForEachStalledConsole([](const std::string& node, StalledConsole& console, int signalNumber) {
    e2e::Environment environment = e2e::SignalBeforeSleep("SIGNAL_BEFORE_WRITE_WAIT", signalNumber);
    environment.insert(environment.end(), console.environment.begin(), console.environment.end());
    e2e::RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment, -1, console.stdoutFd));
    e2e::ProcessEnd end = session.WaitForEnd(std::chrono::seconds(10));
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, ExitCodeFor(signalNumber));
    EXPECT_EQ(session.errors, "signal_before_sleep: woken\n");
    EXPECT_EQ(e2e::ReadNodeDirectory(node).count("KELVOERR.LOG"), 0u);
  });
}

}  // namespace
