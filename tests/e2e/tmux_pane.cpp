// A tmux pane driven through tmux's own commands.
#include "tests/e2e/tmux_pane.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// Each operation here is a separate tmux client process, spawned and waited for, that reaches the
// test's own server through a socket in a temporary directory. Start makes that directory and must
// come before the other calls. What the pane is sent is also copied to a FIFO, but only to wake
// WaitForText: the text itself is read from tmux's capture of the screen.
extern char** environ;

namespace e2e {

namespace {

// Runs argv to its end; its standard output into output when given.
int Run(const std::vector<std::string>& argv, std::string* output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid;
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copy; with this one left open, the read loop below would never see end
  // of file.
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    return -1;
  }
  char buffer[4096];
  // Emptied before waitpid, since a child with more output than the pipe holds would block and
  // never exit.
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (output != nullptr) output->append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TmuxPane::~TmuxPane() {
  // Empty until Start has made the directory, so there is no server to end.
  if (directory.empty()) return;
  Tmux({"kill-server"});
  if (fifo >= 0) close(fifo);
  if (fifoWriter >= 0) close(fifoWriter);
  std::filesystem::remove_all(directory);
}

int TmuxPane::Tmux(const std::vector<std::string>& arguments, std::string* output) const {
  // No configuration file is read, and the socket of its own keeps these commands off a server the
  // user has running.
  std::vector<std::string> argv = {"tmux", "-u", "-f", "/dev/null", "-S", directory + "/server"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv, output);
}

bool TmuxPane::Start(const std::string& command) {
  char pattern[] = "/tmp/kelvo-tmux-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    return false;
  }
  directory = pattern;
  std::string fifoPath = directory + "/pane";
  if (mkfifo(fifoPath.c_str(), 0600) != 0) return false;
  // The reader comes first: a non-blocking open for writing fails with ENXIO while a FIFO has no
  // reader.
  fifo = open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A writer of the test's own, so that the FIFO never reads as hung up
  // between tmux's writers.
  fifoWriter = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  std::string shell = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command;
  // A ";" as an argument of its own separates tmux commands, so one client call does all three.
  if (Tmux({"new-session", "-d", "-x", "80", "-y", "25", shell, ";", "set-option", "-g",
            "remain-on-exit", "on", ";", "pipe-pane", "-t", "0", "-o", "cat >> " + fifoPath}) !=
      0) {
    ADD_FAILURE() << "tmux could not start " << command;
    return false;
  }
  return true;
}

std::string TmuxPane::Screen(bool withColours) const {
  std::string screen;
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "0"};
  if (withColours) arguments.push_back("-e");
  Tmux(arguments, &screen);
  return screen;
}

bool TmuxPane::WaitForText(const std::string& text, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (Screen().find(text) != std::string::npos) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The pane was sent something: look again.
    struct pollfd ready = {fifo, POLLIN, 0};
    // Output that came after the screen was captured is still in the FIFO, so poll returns at once
    // and no change is missed. Draining it makes the next poll wait for something new.
    if (poll(&ready, 1, static_cast<int>(left.count())) > 0) {
      char buffer[4096];
      while (read(fifo, buffer, sizeof buffer) > 0) {
      }
    }
  }
}

void TmuxPane::Kill() {
  EXPECT_EQ(Tmux({"kill-pane", "-t", "0"}), 0);
}

void TmuxPane::Type(const std::string& keys) {
  // With -l the keys are literal: "Enter" is typed as five letters.
  EXPECT_EQ(Tmux({"send-keys", "-t", "0", "-l", keys}), 0);
}

}  // namespace e2e
