// Starting the built kelvo in a node directory and collecting what it left.
#include "tests/e2e/kelvo_process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_record.h"

extern char** environ;

namespace e2e {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> KelvoEnvironment(const Environment& environment) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (strncmp(*entry, "KELVO_", 6) != 0) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

bool PollBefore(struct pollfd* fds, nfds_t count, std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 && poll(fds, count, static_cast<int>(left.count())) > 0;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

namespace {

// Appends what fd has to text; false at its end.
bool TakeBytes(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    text.append(buffer, static_cast<size_t>(got));
    return true;
  }
}

// Reads both pipes until kelvo and everything it started have closed them,
// or the deadline passes.
void CollectOutput(int outputFd, int errorFd, std::chrono::steady_clock::time_point deadline,
                   KelvoRun& run) {
  struct pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
  std::string* texts[2] = {&run.output, &run.errors};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    int ready = poll(fds, 2, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0 && !TakeBytes(fds[i].fd, *texts[i])) {
        fds[i].fd = -1;
      }
    }
  }
}

}  // namespace

std::string MakeNodeDirectory(const NodeFiles& files) {
  char pattern[] = "/tmp/kelvo-node-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    return "";
  }
  std::string directory = pattern;
  for (const auto& [name, bytes] : files) {
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << directory << "/" << name;
  }
  return directory;
}

void RemoveNodeDirectory(const std::string& directory) {
  if (directory.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

NodeFiles ReadNodeDirectory(const std::string& directory) {
  NodeFiles files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "-> " + std::filesystem::read_symlink(entry.path(), error).string();
    } else if (entry.is_regular_file()) {
      files[name] = ReadWholeFile(entry.path().string());
    }
  }
  return files;
}

std::string SampleNodeFile(const std::string& name) {
  std::string path = std::string(KELVO_SOURCE_DIR) + "/examples/node/" + name;
  if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << "no sample file " << path;
  return ReadWholeFile(path);
}

std::string KelvoProgram(const Environment& environment) {
  for (const auto& [name, value] : environment) {
    if (name == "LD_PRELOAD") return KELVO_DYNAMIC_BINARY;
  }
  return KELVO_BINARY;
}

StartedKelvo StartProgram(std::string program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::vector<std::string> entries,
                          int inputFd, int outputFd, int errorFd, bool inputIsControllingTerminal) {
  // Everything the child needs is built before fork: it only calls
  // async-signal-safe functions.
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = arguments;
  std::vector<char*> argv = {program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  StartedKelvo kelvo;
  kelvo.pid = fork();
  if (kelvo.pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return kelvo;
  }
  if (kelvo.pid == 0) {
    // Its own session: no controlling terminal of the test's, and one
    // process group that a kill reaches whole.
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int given[3] = {inputFd, outputFd, errorFd};
    for (int fd = 0; fd < 3; ++fd) {
      if (given[fd] == closedFd) {
        close(fd);
      } else if (dup2(given[fd], fd) < 0) {
        _exit(126);
      }
    }
    if (inputIsControllingTerminal && ioctl(0, TIOCSCTTY, 0) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Through syscall: glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
  kelvo.pidFd = static_cast<int>(syscall(SYS_pidfd_open, kelvo.pid, 0));
  if (kelvo.pidFd < 0) ADD_FAILURE() << "pidfd_open: " << strerror(errno);
  return kelvo;
}

StartedKelvo StartKelvo(const std::string& directory, const Environment& environment, int inputFd,
                        int outputFd, int errorFd, const std::vector<std::string>& arguments,
                        bool inputIsControllingTerminal) {
  return StartProgram(KelvoProgram(environment), arguments, directory,
                      KelvoEnvironment(environment), inputFd, outputFd, errorFd,
                      inputIsControllingTerminal);
}

std::vector<int> NumbersKelvoOpensAs(int count) {
  std::vector<int> numbers;
  for (int fd = 3; static_cast<int>(numbers.size()) < count; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags == -1 || (flags & FD_CLOEXEC) != 0) numbers.push_back(fd);
  }
  return numbers;
}

ProcessEnd WaitForEnd(StartedKelvo& kelvo, std::chrono::steady_clock::time_point deadline) {
  ProcessEnd end;
  if (kelvo.pid <= 0) return end;
  if (kelvo.pidFd >= 0) {
    struct pollfd fd = {kelvo.pidFd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&fd, 1, MillisecondsUntil(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      end.killed = true;
      kill(-kelvo.pid, SIGKILL);
    }
    close(kelvo.pidFd);
    kelvo.pidFd = -1;
  }
  int status = 0;
  struct rusage usage = {};
  while (wait4(kelvo.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  kelvo.pid = -1;
  end.wakeUps = usage.ru_nvcsw;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.exitCode = 128 + WTERMSIG(status);
  return end;
}

KelvoRun RunKelvo(const std::string& directory, const Environment& environment,
                  std::chrono::seconds limit, const std::vector<std::string>& arguments) {
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0) ADD_FAILURE() << "cannot open /dev/null: " << strerror(errno);
  KelvoRun run =
      RunKelvoOn(directory, environment, input, capturedFd, capturedFd, limit, arguments);
  if (input >= 0) close(input);
  return run;
}

KelvoRun RunKelvoOn(const std::string& directory, const Environment& environment, int inputFd,
                    int outputFd, int errorFd, std::chrono::seconds limit,
                    const std::vector<std::string>& arguments) {
  KelvoRun run;
  auto deadline = std::chrono::steady_clock::now() + limit;
  int output[2] = {-1, -1}, errors[2] = {-1, -1};
  if ((outputFd == capturedFd && pipe2(output, O_CLOEXEC) != 0) ||
      (errorFd == capturedFd && pipe2(errors, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "cannot make the standard files: " << strerror(errno);
    return run;
  }
  StartedKelvo kelvo =
      StartKelvo(directory, environment, inputFd, outputFd == capturedFd ? output[1] : outputFd,
                 errorFd == capturedFd ? errors[1] : errorFd, arguments);
  for (int fd : {output[1], errors[1]}) {
    if (fd >= 0) close(fd);
  }
  CollectOutput(output[0], errors[0], deadline, run);
  ProcessEnd end = WaitForEnd(kelvo, deadline);
  for (int fd : {output[0], errors[0]}) {
    if (fd >= 0) close(fd);
  }
  run.exitCode = end.exitCode;
  run.killed = end.killed;
  EXPECT_FALSE(run.killed) << "kelvo outran " << limit.count() << " s and was killed";
  run.files = ReadNodeDirectory(directory);
  run_record::Record("run", run.exitCode, {{"stdout", run.output}, {"errors", run.errors}},
                     directory);
  return run;
}

}  // namespace e2e
