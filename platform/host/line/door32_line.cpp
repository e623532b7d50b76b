// The door32 line's system calls: finding DOOR32.SYS in any name case,
// reading it within a bound, and asking the system whether its handle is a
// descriptor the board passed and a socket; what the file means is decided
// in plain/.
#include "platform/host/line/door32_line.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/host/line/socket_line.h"
#include "platform/host/settings/host_settings.h"
#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/platform.h"

namespace {

constexpr size_t door32SysMaxBytes = 64 * 1024;  // eleven short lines; more is not DOOR32.SYS

Door32Line door32Lines[comPortCount];
bool door32Read[comPortCount] = {};

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// DOOR32.SYS in dir, chosen as the door's other drop files are (boards on
// Unix write door32.sys): the name as written when it is a regular file, else
// the first regular file of another case in byte order. Empty when dir holds
// the name in no case.
std::string FindIn(std::string dir) {
  if (dir == ".") dir.clear();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  bool found = false;
  std::string path = HostFileIn(dir, door32SysName, found);
  return found ? path : "";
}

// A relative name as a path the sysop can find again.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + (path.empty() ? "" : "/" + path);
}

// Only a regular file holds a drop file's bytes, as DOS opens them: a named
// pipe would hold the read, and a device's bytes need not end. -1, with why,
// when path is no regular file or cannot be opened.
int OpenRegularFile(const std::string& path, std::string& failure, int& dosCode) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status;
  int err = fd < 0 || fstat(fd, &status) != 0 ? errno : 0;
  if (err == 0 && S_ISREG(status.st_mode)) return fd;
  if (fd >= 0) close(fd);
  if (err == 0 && S_ISDIR(status.st_mode)) err = EISDIR;
  failure = err != 0 ? strerror(err) : "not a regular file";
  dosCode = err != 0 ? DosErrorForLine(err) : dosAccessDenied;
  return -1;
}

bool ReadSmallFile(const std::string& path, std::string& text, std::string& failure, int& dosCode) {
  int fd = OpenRegularFile(path, failure, dosCode);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t got;
  while (text.size() < door32SysMaxBytes && (got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int err = errno;
      close(fd);
      failure = strerror(err);
      dosCode = DosErrorForLine(err);
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

void Resolve(Door32Line& line, const LineWiring& setting) {
  bool directory = setting.path.empty() || IsDirectory(setting.path);
  std::string path = directory ? FindIn(setting.path) : setting.path;
  if (path.empty()) {
    line.file = Absolute(setting.path);
    line.reason = "no " + std::string(door32SysName) + " in " + SafeExcerpt(line.file);
    line.dosCode = dosFileNotFound;
    return;
  }
  line.file = Absolute(path);
  std::string failure;
  if (!ReadSmallFile(path, line.bytes, failure, line.dosCode)) {
    line.bytes.clear();
    line.reason = SafeExcerpt(line.file) + ": " + failure;
    return;
  }
  line.read = true;
  Door32Sys file = ReadDoor32Text(line.bytes);
  line.kind = file.kindText;
  line.handle = file.handleText;
  Door32Handle handle;
  int number = Door32HandleNumber(file);
  // Only one the board passed: a descriptor the door opened itself (its
  // console, the keyboard, SFDoors.Dat while it is read) takes the lowest free
  // number, which a board's handle that was never passed may name.
  handle.open = number >= 0 && HostFdInherited(number);
  handle.socket = handle.open && FdIsSocket(number);
  Door32Problem problem;
  if (!Door32Wiring(file, handle, setting.telnet, line.wiring, problem)) {
    line.reason = SafeExcerpt(line.file) + " " + Door32ProblemText(problem);
    line.dosCode = problem.line == 1 ? dosPathNotFound : dosInvalidHandle;
    return;
  }
  line.named = true;
}

}  // namespace

const Door32Line& Door32LineFor(int comIndex, const LineWiring& setting) {
  Door32Line& line = door32Lines[comIndex];
  if (!door32Read[comIndex]) {
    door32Read[comIndex] = true;
    Resolve(line, setting);
  }
  return line;
}
