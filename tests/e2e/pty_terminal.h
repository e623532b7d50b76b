// The built kelvo on a pseudo-terminal as the SysOp's terminal: the pty is
// its controlling terminal and its standard input, output and error, 80x25,
// and everything it writes there is rendered by libvterm as a terminal
// shows it. Waits are on the pty and on kelvo's end, each with a deadline.
#pragma once

#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/kelvo_process.h"

namespace e2e {

class PtyTerminal {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;

  PtyTerminal();
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // A terminal whose own colours are black on white, as xterm's are.
  void UseLightBackground();

  // A terminal without background-colour erase, as GNU screen is: a clear
  // leaves the terminal's own colours, not the ones in force.
  void EraseWithoutBackgroundColour() { eraseWithoutBackground = true; }

  // Starts kelvo in directory on a fresh pty in its default (cooked) modes,
  // with TERM=xterm unless environment gives TERM.
  // Fails the test and returns false when it cannot.
  bool Start(const std::string& directory, const Environment& environment);

  // Renders what kelvo writes until shown holds for the screen, kelvo's side
  // of the pty is closed, or the deadline passes; true when shown held.
  bool WaitUntil(const std::function<bool(const PtyTerminal&)>& shown,
                 std::chrono::seconds limit = defaultRunLimit);

  // Bytes as typed on the terminal's keyboard, in one write.
  void Type(const std::string& bytes);

  void Signal(int number);

  // The terminal's side closed, as when its window is closed or its tmux
  // pane killed: the kernel hangs the pty up under kelvo. WaitForEnd then
  // waits for kelvo alone.
  void HangUp();

  // Renders everything up to kelvo's end and waits for it: its exit code, or
  // 128 + the signal that ended it.
  ProcessEnd WaitForEnd(std::chrono::seconds limit = defaultRunLimit);

  // The row's text in UTF-8, trailing blanks removed; rows and columns are
  // 1-based.
  std::string RowText(int row) const;
  uint32_t CharacterAt(int row, int column) const;
  bool BlinksAt(int row, int column) const;
  // ANSI colour 0-7 (8-15 bright), -1 for the terminal's own.
  int ForegroundAt(int row, int column) const;
  int BackgroundAt(int row, int column) const;
  int CursorRow() const;  // 1-based
  int CursorColumn() const;
  // Every row, one line each: for failure messages.
  std::string ScreenText() const;

  const std::string& Output() const { return output; }
  // The pty's modes as they were before kelvo started, and as they are now.
  const struct termios& ModesBefore() const { return modesBefore; }
  struct termios ModesNow() const;

 private:
  // Renders what the pty has until the deadline or until it is closed; false
  // when the deadline passed.
  bool ReadOnce(std::chrono::steady_clock::time_point deadline);

  int master = -1;
  bool closed = false;  // every descriptor of kelvo's side is closed
  StartedKelvo kelvo;
  std::string runDirectory;  // for the run's record
  struct termios modesBefore = {};
  std::string output;
  bool eraseWithoutBackground = false;
  std::string heldErase;  // the start of what may be an erase, split across reads
  VTerm* terminal = nullptr;
  VTermScreen* screen = nullptr;
};

// Compares the modes a program may change: the flags and the control
// characters.
bool SameModes(const struct termios& a, const struct termios& b);
std::string DescribeModes(const struct termios& modes);

}  // namespace e2e
