// A door started the way a board starts it.
#include "tests/e2e/board_door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/support/run_record.h"

namespace e2e {

namespace {

std::string BuildDir() {
  return std::filesystem::path(KELVO_BINARY).parent_path().string();
}

[[noreturn]] void RunChild(const BoardStart& start, int stdinFd, int stdoutFd, int errorsFd) {
  if (start.stdio == DoorStdio::pty) {
    setsid();
    ioctl(stdinFd, TIOCSCTTY, 0);
  }
  dup2(stdinFd, 0);
  dup2(stdoutFd, 1);
  dup2(start.stderrOnStdio ? stdoutFd : errorsFd, 2);
  if (start.inheritedFd >= 0) {
    int flags = fcntl(start.inheritedFd, F_GETFD);
    fcntl(start.inheritedFd, F_SETFD, flags & ~FD_CLOEXEC);
  }
  if (!start.workDir.empty() && chdir(start.workDir.c_str()) != 0) _exit(126);
  std::vector<std::string> names;
  for (char** setting = environ; *setting != nullptr; ++setting) {
    if (std::strncmp(*setting, "KELVO_", 6) == 0) {
      names.emplace_back(*setting, std::strcspn(*setting, "="));
    }
  }
  for (const std::string& name : names) unsetenv(name.c_str());
  const char* path = getenv("PATH");
  setenv("PATH", (BuildDir() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  for (const auto& [name, value] : start.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& arg : start.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

BoardDoor::~BoardDoor() {
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  CloseIfOpen(pidFd);
  CloseIfOpen(stdioFd);
  CloseIfOpen(stdinFd);
  CloseIfOpen(errorsFd);
  CloseIfOpen(modesFd);
}

bool BoardDoor::Start(const BoardStart& start) {
  int childIn = -1, childOut = -1, parentIn = -1, parentOut = -1;
  if (start.stdio == DoorStdio::pty) {
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    childIn = childOut = slave;
    parentOut = master;
    tcgetattr(master, &stdioModesBefore);
    modesFd = fcntl(master, F_DUPFD_CLOEXEC, 0);
  } else if (start.stdio == DoorStdio::pipes) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
    childIn = in[0];
    parentIn = in[1];
    childOut = out[1];
    parentOut = out[0];
  } else {
    childIn = childOut = open("/dev/null", O_RDWR | O_CLOEXEC);
  }
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return false;

  workDir = start.workDir;
  pid = fork();
  if (pid == 0) RunChild(start, childIn, childOut, errors[1]);
  close(errors[1]);
  close(childIn);
  if (childOut != childIn) close(childOut);
  if (pid < 0) return false;
  pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  stdioFd = parentOut;
  stdinFd = parentIn;
  errorsFd = errors[0];
  return pidFd >= 0;
}

void BoardDoor::WatchCaller(int fd) {
  callerFd = fd;
  callerGiven = true;
}

void BoardDoor::PumpOnce(std::chrono::steady_clock::time_point deadline) {
  struct Source {
    int* fd;
    std::string* text;
    bool render;
  } sources[] = {
      {callerGiven ? (callerEof ? nullptr : &callerFd) : &stdioFd, &caller, true},
      {callerGiven ? &stdioFd : nullptr, &stdoutBytes, false},
      {&errorsFd, &errors, false},
  };
  pollfd fds[4];
  Source* owners[4];
  nfds_t count = 0;
  for (Source& source : sources) {
    if (source.fd == nullptr || *source.fd < 0) continue;
    fds[count] = {*source.fd, POLLIN, 0};
    owners[count++] = &source;
  }
  if (!ended) fds[count++] = {pidFd, POLLIN, 0};
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (poll(fds, count, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == pidFd) {
      int status = 0;
      waitpid(pid, &status, 0);
      end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      ended = true;
      continue;
    }
    char buffer[4096];
    ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    if (got <= 0) {
      // The pty's master reads EIO once the door's side is closed; the
      // caller's descriptor is the test's to close.
      if (owners[i]->fd == &callerFd) {
        callerEof = true;
      } else {
        CloseIfOpen(*owners[i]->fd);
      }
      continue;
    }
    owners[i]->text->append(buffer, static_cast<size_t>(got));
    if (owners[i]->render) screen.Feed(std::string_view(buffer, static_cast<size_t>(got)));
  }
}

bool BoardDoor::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    bool readable = stdioFd >= 0 || errorsFd >= 0 || (callerGiven && !callerEof);
    if ((ended && !readable) || std::chrono::steady_clock::now() >= deadline) {
      return condition();
    }
    PumpOnce(deadline);
  }
  return true;
}

bool BoardDoor::WaitForPrompt(std::chrono::seconds limit) {
  bool shown = WaitUntil([&] { return screen.RowText(23) == "Any key to continue."; }, limit);
  EXPECT_TRUE(shown) << screen.ScreenText() << "\nerrors: " << errors;
  return shown;
}

void BoardDoor::CallerSends(std::string_view bytes) {
  int fd = callerGiven ? callerFd : (stdinFd >= 0 ? stdinFd : stdioFd);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

struct termios BoardDoor::StdioModesNow() const {
  struct termios modes = {};
  tcgetattr(modesFd, &modes);  // a pty master reads its slave's modes
  return modes;
}

ProcessEnd BoardDoor::WaitForEnd(std::chrono::seconds limit) {
  bool done = WaitUntil([&] { return ended; }, limit);
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ended = true;
    end.killed = true;
    ADD_FAILURE() << "the door outran " << limit.count() << " s and was killed";
  }
  run_record::Record("board", end.exitCode,
                     {{"line", caller}, {"stdout", stdoutBytes}, {"errors", errors}}, workDir);
  return end;
}

}  // namespace e2e
