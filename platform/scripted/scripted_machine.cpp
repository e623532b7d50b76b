// The scripted machine's clock, console, files and end of the program. Its
// caller, keyboard and recordings are in scripted_caller.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/scripted/scripted.h"
#include "platform/scripted/scripted_devices.h"

namespace {

struct ScriptedState {
  std::string directory;
  std::string console;
  bool failConsole = false;
  uint32_t ticks = 0;
  uint32_t ticksPerPoll = 0;
  uint64_t waitedMicroseconds = 0;
  uint64_t waitRemainder = 0;  // microseconds short of a whole tick
  DosTime time{14, 5, 9, 0};
  DosDate date{1991, 3, 7};
  std::string programPath;
};

ScriptedState state;

}  // namespace

namespace scripted {

namespace {

void RemoveDirectory(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(directory, ignored);
}

// Removes what the directory open as fd holds, and the directories in it.
// Fuzzing restarts the machine for every input, so this goes by system calls
// alone, without opendir's large buffer or std::filesystem's allocations.
// A run may have left a directory without permissions: it gets them back.
void EmptyDirectoryAt(int fd) {
  alignas(dirent64) char buffer[4096];
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (long at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
      if (unlinkat(fd, name, 0) == 0) continue;
      fchmodat(fd, name, S_IRWXU, 0);
      int inner = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      EmptyDirectoryAt(inner);
      close(inner);
      unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
}

void EmptyDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  EmptyDirectoryAt(fd);
  close(fd);
}

// Under TMPDIR when it is set, so that a run can put its files on a tmpfs;
// in /tmp when TMPDIR names no directory that takes one.
std::string MakeDirectory() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvo-test-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) return pattern;
  pattern = "/tmp/kelvo-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  return pattern;
}

void PowerOn(const std::string& directory) {
  state = ScriptedState{};
  state.directory = directory;
  if (chdir(state.directory.c_str()) != 0) abort();
  pc::ResetBoard();
  ResetScriptedDevices();
}

}  // namespace

void Reset() {
  std::string oldDirectory = state.directory;
  PowerOn(MakeDirectory());
  if (!oldDirectory.empty()) RemoveDirectory(oldDirectory);
}

void Restart() {
  if (state.directory.empty()) return Reset();
  std::string directory = state.directory;
  EmptyDirectory(directory);
  PowerOn(directory);
}

const std::string& Directory() {
  return state.directory;
}

int Run(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProgramEnded& end) {
    return end.exitCode;
  }
  return -1;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  close(fd);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool FileIsThere(const std::string& name) {
  return std::filesystem::exists(name);
}

void SetTicks(uint32_t ticks) {
  state.ticks = ticks % ticksPerDay;
}
uint32_t Ticks() {
  return state.ticks;
}
void AdvanceTicks(uint32_t ticks) {
  state.ticks = static_cast<uint32_t>((static_cast<uint64_t>(state.ticks) + ticks) % ticksPerDay);
}
void SetTicksPerPoll(uint32_t ticks) {
  state.ticksPerPoll = ticks;
}

void SetTime(const DosTime& time) {
  state.time = time;
}
void SetDate(const DosDate& date) {
  state.date = date;
}
void SetProgramPath(const std::string& dosPath) {
  state.programPath = dosPath;
}

const std::string& Console() {
  return state.console;
}
void ClearConsole() {
  state.console.clear();
}
void FailConsoleWrites(bool fail) {
  state.failConsole = fail;
}

uint64_t WaitedMicroseconds() {
  return state.waitedMicroseconds;
}

}  // namespace scripted

uint32_t MachineTicks() {
  uint32_t now = state.ticks;
  scripted::AdvanceTicks(state.ticksPerPoll);
  return now;
}

void MachineWaitMicroseconds(uint64_t microseconds) {
  state.waitedMicroseconds += microseconds;
  // 1,193,182 / 65,536 ticks a second: one tick is 54,925.4 microseconds.
  uint64_t total = state.waitRemainder + microseconds * 1193182ull;
  uint64_t perTick = 65536ull * 1000000ull;
  scripted::AdvanceTicks(static_cast<uint32_t>((total / perTick) % ticksPerDay));
  state.waitRemainder = total % perTick;
}

bool MachineConsoleOut(std::string_view bytes) {
  if (state.failConsole) return false;
  state.console.append(bytes);
  return true;
}

bool MachineConsoleFlush() {
  return !state.failConsole;
}

void MachineReportError(std::string_view line) {
  state.console.append("[stderr] ");
  state.console.append(line);
}

void MachineExit(int exitCode) {
  throw scripted::ProgramEnded{exitCode};
}

void MachineGetTime(DosTime& time) {
  time = state.time;
}
void MachineGetDate(DosDate& date) {
  date = state.date;
}
std::string_view MachineProgramPath() {
  return state.programPath;
}
