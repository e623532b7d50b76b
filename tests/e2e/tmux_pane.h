// A real terminal program for the end-to-end tests: a command in a tmux pane
// of 80x25 on a tmux server of the test's own, in UTF-8, with the pane's
// screen read back as text. Waits are on what the pane is sent (tmux copies
// it to a FIFO), each with a deadline.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/kelvo_process.h"
#include "tests/support/installed_tools.h"

namespace e2e {

class TmuxPane {
 public:
  TmuxPane() = default;
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Starts command (run by the shell) in the pane, in a UTF-8 locale. Fails
  // the test and returns false when tmux cannot start it (the test has
  // skipped if there is no tmux).
  bool Start(const std::string& command);

  // The pane's screen, one line a row; with colours, as SGR sequences.
  std::string Screen(bool withColours = false) const;

  // Waits until the screen shows text, or the limit passes.
  bool WaitForText(const std::string& text, std::chrono::seconds limit = defaultRunLimit);

  // Keys as typed, one byte each.
  void Type(const std::string& keys);

  // The pane killed, as a SysOp closes it: tmux closes the pty's master.
  void Kill();

 private:
  int Tmux(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  std::string directory;  // the server's socket and the FIFO
  int fifo = -1;
  int fifoWriter = -1;
};

// A test that starts a pane skips without tmux (HaveProgram("tmux")), saying this.
inline const std::string tmuxMissing =
    NotInstalled("tmux", "the terminal the test runs a program in and reads back");

}  // namespace e2e
