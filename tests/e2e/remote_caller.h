// The caller's side of a remote session with the built kelvo: a node whose
// drop file puts the caller on COM1, the caller's end of the line with what
// arrives on it rendered by libvterm as the caller's terminal shows it, the
// local console captured, and waits on all of them and on kelvo's end, each
// with a deadline.
#pragma once

#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/e2e/kelvo_process.h"
#include "tests/support/installed_tools.h"

namespace e2e {

// The log-on counts of the sample configuration's two milestones.
inline const std::string minorCount = "500";
inline const std::string majorCount = "1000";

// The door's last bytes to a caller who pressed a key at the milestone
// screen's prompt: the line end after the key, the colour it leaves.
inline constexpr char closing[] = "Any key to continue. \r\n\x1B[00;36m";
// The screen a caller whose carrier dropped is sent before the door ends.
inline constexpr char carrierDropped[] =
    "\x1B[2JProgram timeout.  Carrier Dropped.\r\nReturning control to BBS.\r\n";

// The sample node with DOOR.SYS's log-on count set and SFDoors.Dat saying
// the caller is remote (38400 bps) on COM1; boardName, when given, replaces
// ZAKELVO.CFG's line 3.
std::string MakeRemoteNode(const std::string& count, const std::string& boardName = "");

// Whether libfaketime is installed; a test that preloads it (FastClock,
// SteppableWallClock) skips without it, saying faketimeMissing.
bool HaveFaketime();
inline const std::string faketimeMissing =
    NotInstalled("faketime", "libfaketime, preloaded into kelvo, runs its clock fast or steps it");

// kelvo preloaded with libfaketime: its clock runs a hundred times as fast
// (or speed times) from noon (or start, a local "YYYY-MM-DD hh:mm:ss"), so
// two minutes pass in little more than a second. libfaketime divides a
// sleep's milliseconds by the speed, so at a hundredfold a sleep to the next
// tick (55 ms) is no sleep at all.
Environment FastClock(int speed = 100, const std::string& start = "2026-01-01 12:00:00");
// Whether FastClock speeds up kelvo's sleeps as well as its clock. Under
// qemu-user (another machine's kelvo) only the clock is: the emulator reads
// it through this machine's C library, which libfaketime wraps, but sleeps
// in system calls of its own, so a two-minute wait takes two minutes.
bool SleepsSpedUp();

// kelvo preloaded with libfaketime, its wall clock offset by what file says
// (a libfaketime offset such as "+0", "-1" or "+1h"), read again on every
// look at the clock, and its steady clock left alone: the test steps the
// wall clock under a running kelvo by rewriting file.
Environment SteppableWallClock(const std::string& file);
// Puts offset into file in one step (a new file renamed over it), so that
// no look at the clock finds it half written.
void StepWallClock(const std::string& file, const std::string& offset);

// The caller's terminal, 80x25, taking the PC character set: a byte of 80h
// or above is shown as the character Cp437Cell(byte).
class CallerScreen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;
  static constexpr uint32_t Cp437Cell(uint8_t byte) { return 0xE000u + byte; }

  CallerScreen();
  ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // From now on the terminal takes UTF-8, as a utf8: line sends it, and its
  // own colours are black on white.
  void UseUtf8OnLightBackground();

  void Feed(std::string_view bytes);

  // Rows and columns are 1-based. RowText gives the row as the bytes that
  // drew it, trailing blanks removed.
  std::string RowText(int row) const;
  uint32_t CharacterAt(int row, int column) const;
  int ForegroundAt(int row, int column) const;  // ANSI colour 0-7, -1 for the default
  int BackgroundAt(int row, int column) const;
  bool BoldAt(int row, int column) const;
  bool BlinksAt(int row, int column) const;
  std::string ScreenText() const;  // every row, for failure messages

 private:
  VTermScreenCell Cell(int row, int column) const;

  VTerm* terminal = nullptr;
  VTermScreen* screen = nullptr;
  bool utf8 = false;
};

// The milestone screen as the caller sees it, for count: the bars on rows 1,
// 3, 5, 18, 20 and 22 in red, bright white and blue (blinking on the major
// milestone), the texts on rows 8 to 10, the prompt on row 23, nothing on the
// rows between and no status line on row 25.
void ExpectMilestoneScreen(const CallerScreen& screen, const std::string& count);

// kelvo for a remote caller: the caller's end of the line, the local console
// and kelvo's end, watched together.
class RemoteSession {
 public:
  RemoteSession() = default;
  ~RemoteSession();
  RemoteSession(const RemoteSession&) = delete;
  RemoteSession& operator=(const RemoteSession&) = delete;

  // Starts kelvo in node. Its standard input is stdinFd (else /dev/null),
  // its standard output stdoutFd (else a pipe, watched as the console), its
  // standard error stderrFd (else a pipe, watched).
  bool Start(const std::string& node, const Environment& environment, int stdinFd = -1,
             int stdoutFd = -1, int stderrFd = -1);
  // Before Start: the terminal given as standard input becomes kelvo's
  // controlling terminal.
  bool stdinIsControllingTerminal = false;

  // The caller's end of the line, read and rendered from now on; the session
  // closes it at its end unless it is given back with ReleaseCaller.
  void WatchCaller(int fd);
  int ReleaseCaller();
  // A console other than kelvo's standard output (a FIFO), read from now on;
  // ReleaseConsole gives it back, not read any more.
  void WatchConsole(int fd);
  int ReleaseConsole();

  // Reads and renders until condition holds, kelvo ends or the limit passes;
  // true when condition held.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::seconds limit = defaultRunLimit);
  bool WaitForCaller(const std::string& text, std::chrono::seconds limit = defaultRunLimit);
  bool WaitForConsole(const std::string& text, std::chrono::seconds limit = defaultRunLimit);
  // The caller's screen shows the milestone screen's last line.
  bool WaitForPrompt(std::chrono::seconds limit = defaultRunLimit);

  void CallerSends(std::string_view bytes);
  void Signal(int number);

  // How often kelvo has gone to sleep so far: its voluntary context
  // switches, -1 once it has ended.
  long Sleeps() const;
  // Reads and renders until kelvo has gone to sleep count times in all;
  // false when it ended or the limit passed first.
  bool WaitForSleeps(long count, std::chrono::seconds limit = defaultRunLimit);
  // The same until state holds: for what only /proc shows (kelvo's sleeps,
  // its connect under way), which wakes no poll().
  bool WaitForState(const std::function<bool()>& state,
                    std::chrono::seconds limit = defaultRunLimit);
  pid_t Pid() const;  // -1 once it has ended

  // Reads everything up to kelvo's end and waits for it.
  ProcessEnd WaitForEnd(std::chrono::seconds limit = defaultRunLimit);

  std::string caller;         // every byte that reached the caller
  std::string console;        // every byte of the local console
  std::string errors;         // standard error
  bool callerClosed = false;  // the caller's end reads the end of the line
  CallerScreen screen;

 private:
  struct Stream {
    int fd = -1;
    std::string* text = nullptr;
    bool* closed = nullptr;
    bool render = false;
  };
  // Reads what the streams have, waiting at most until deadline; notes
  // kelvo's end.
  void PumpOnce(std::chrono::steady_clock::time_point deadline);
  void TakeFrom(Stream& stream);
  void NoteEnd();

  Stream streams[3];  // caller, console, errors
  bool consoleClosed = false;
  bool errorsClosed = false;
  std::string nodeDirectory;  // for the run's record
  StartedKelvo kelvo;
  bool ended = false;
  ProcessEnd end;
};

// The caller's side of the peers kelvo is wired to. Every descriptor is
// close-on-exec unless said otherwise.
struct PtyPair {
  int master = -1;
  int slave = -1;  // kept open by the test, to read the line's modes
  std::string slavePath;
};
PtyPair OpenPty();  // in its default, cooked modes

// A listener on 127.0.0.1; its port in port.
int ListenTcp(uint16_t& port);
int AcceptWithin(int listenFd, std::chrono::seconds limit = defaultRunLimit);

// A connected pair: callerEnd for the test, doorEnd inherited by kelvo.
struct SocketPair {
  int callerEnd = -1;
  int doorEnd = -1;
};
SocketPair OpenSocketPair();

// Fills fd's way to the other side until it takes nothing more: a caller who
// has stopped reading.
void FillUntilFull(int fd);

}  // namespace e2e
