// A door started the way a board starts it: the command line, working
// directory, environment and descriptors that board gives its doors, with the
// caller's end of the line rendered as the caller's terminal shows it. Waits
// are on the door's descriptors and on its end, each with a deadline.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/remote_caller.h"

namespace e2e {

enum class DoorStdio : uint8_t {
  pty,      // a fresh pty, cooked, as the door's controlling terminal, stdin and stdout
  pipes,    // standard input and output on two pipes
  nothing,  // standard input and output on /dev/null
};

struct BoardStart {
  std::vector<std::string> argv;  // argv[0] is run as it stands, or looked up in PATH
  std::string workDir;
  Environment environment;  // on top of the test's, without its KELVO_ settings; PATH
                            // begins with the build's programs
  DoorStdio stdio = DoorStdio::pty;
  bool stderrOnStdio = false;  // else a pipe the board reads, as for its log
  int inheritedFd = -1;        // left open across exec
};

class BoardDoor {
 public:
  BoardDoor() = default;
  ~BoardDoor();
  BoardDoor(const BoardDoor&) = delete;
  BoardDoor& operator=(const BoardDoor&) = delete;

  bool Start(const BoardStart& start);

  // The caller's end: the pty or pipes of the door's standard I/O unless
  // another is watched (a socket, a connection the door made); the door's own
  // standard output is then drained and kept in stdoutBytes.
  void WatchCaller(int fd);

  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::seconds limit = defaultRunLimit);
  bool WaitForPrompt(std::chrono::seconds limit = defaultRunLimit);
  void CallerSends(std::string_view bytes);
  ProcessEnd WaitForEnd(std::chrono::seconds limit = defaultRunLimit);

  // The modes of the door's own pty (DoorStdio::pty) before the door started,
  // and now, also after its end.
  const struct termios& StdioModesBefore() const { return stdioModesBefore; }
  struct termios StdioModesNow() const;

  std::string caller;       // every byte that reached the caller
  std::string stdoutBytes;  // the door's standard output when it is not the caller
  std::string errors;       // standard error, when the board keeps it apart
  CallerScreen screen;

 private:
  void PumpOnce(std::chrono::steady_clock::time_point deadline);

  pid_t pid = -1;
  int pidFd = -1;
  int stdioFd = -1;   // pty master or the stdout pipe's reading end
  int stdinFd = -1;   // the stdin pipe's writing end (pipes only)
  int callerFd = -1;  // watched instead of stdioFd; the test's to close
  bool callerGiven = false;
  bool callerEof = false;
  int errorsFd = -1;
  int modesFd = -1;  // a copy of the pty master, which the pump closes at the end
  struct termios stdioModesBefore = {};
  std::string workDir;  // for the run's record
  bool ended = false;
  ProcessEnd end;
};

}  // namespace e2e
