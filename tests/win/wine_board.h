// A call to the Windows kelvo.exe under wine, as a Windows board makes it:
// the test board (tests/win/board/) listens on loopback, the test connects
// as the caller, and the board hands kelvo.exe the caller's socket through
// DOOR32.SYS. What arrives is rendered as the caller's terminal shows it;
// the door's console and standard error are files, read at the end (wine's
// services would hold a pipe open past the door's end).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/remote_caller.h"
#include "tests/win/pty_com_port.h"

namespace e2e {

// How the board hands the caller over: the socket inherited, the socket
// named but not inherited, relayed through the door's standard input and
// output (two pipes), or so relayed by a board that has stopped reading (the
// output pipe full from the start); or the caller is on a COM port, a pty
// the test holds (PtyComPort): the board's handle passed in DOOR32.SYS kind
// 1 (overlapped, or not), named but not inherited, a file passed as kind 1 in its place, or the
// port left for the door to open by its name.
enum HandOver : uint8_t {
  passHandle,
  withholdHandle,
  stdioPipes,
  stdioUnread,
  passComPort,
  passSynchronousComPort,
  withholdComPort,
  fileAsComPort,
  comPortByName,
};

class WineCall {
 public:
  WineCall() = default;
  ~WineCall();
  WineCall(const WineCall&) = delete;
  WineCall& operator=(const WineCall&) = delete;

  // Starts the board for a door in node with environment on top of the
  // test's own (less its KELVO_ settings), and connects as the caller. door
  // is the door entry's command line; empty, kelvo.exe of the build. A
  // caller on a COM port is on comPort (COMn, a pty).
  bool Start(const std::string& node, const Environment& environment,
             HandOver handOver = passHandle, const std::string& door = "", int comPort = 5);

  // Reads and renders until the caller's screen shows text (or the
  // milestone screen's prompt), the line ends or the limit passes.
  bool WaitForCaller(const std::string& text, std::chrono::seconds limit = defaultRunLimit);
  bool WaitForPrompt(std::chrono::seconds limit = defaultRunLimit);
  // True when nothing arrives for the caller for that long.
  bool CallerQuietFor(std::chrono::milliseconds span);

  void CallerSends(std::string_view bytes);
  void CallerHangsUp();

  // The processor time that the door's process has used so far, in clock
  // ticks (user and system); -1 when it is not found.
  long DoorCpuTicks() const;

  // Reads the line to its end and waits for the board, whose exit code is
  // the door's; then reads the door's console and standard error.
  ProcessEnd WaitForEnd(std::chrono::seconds limit = defaultRunLimit);

  std::string caller;  // every byte that reached the caller, the board's own at the end included
  std::string console;
  std::string errors;       // the door's standard error
  std::string boardErrors;  // the board's and wine's
  CallerScreen screen;

 private:
  // Reads what the caller's end has, waiting at most until deadline; false
  // at the end of the line.
  bool PumpOnce(std::chrono::steady_clock::time_point deadline);
  void PumpUntilBoardEnds(std::chrono::steady_clock::time_point deadline);

  std::string run;  // the board's files
  int callerFd = -1;
  bool onComPort = false;  // callerFd is a pty's master
  bool lineEnded = false;
  PtyComPort ptyPort;
  StartedKelvo board;
};

// A Windows program run under wine in directory, to its end within limit:
// its exit code, and its standard output and error as files give them.
struct WineRun {
  ProcessEnd end;
  std::string output;
  std::string errors;
};
WineRun RunUnderWine(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, std::chrono::seconds limit = defaultRunLimit);

// The same, in two steps: started with environment on top of the test's own
// (less its KELVO_ settings), then waited for.
struct WineProgram {
  StartedKelvo process;
  std::string files;  // its standard output and error
};
WineProgram StartUnderWine(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const Environment& environment);
WineRun WaitUnderWine(WineProgram& started, std::chrono::seconds limit = defaultRunLimit);

// path as wine names it: on its Z: drive, the root of the file system.
std::string WindowsPath(const std::string& path);

// What the Linux door of this build sends for a node of count calls over a
// socket in DOOR32.SYS, with setting for the line and the caller's keys at
// the prompt: the bytes the Windows door must send on any line.
std::string LinuxDoorBytes(const std::string& count, const std::string& setting = "door32",
                           const std::string& keys = "x");

// The board's answer to the caller after the door ended.
inline const std::string boardAfterDoor = "board\r\n";

}  // namespace e2e
