// The door32 line's system calls: finding DOOR32.SYS in any name case,
// reading it within a bound, and asking the system whether its handle is an
// open descriptor and a socket; what the file means is decided in plain/.
#include "platform/host/line/door32_line.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/line/socket_line.h"
#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/host/settings/plain/open_failure.h"
#include "platform/platform.h"

namespace {

constexpr size_t door32SysMaxBytes = 64 * 1024;  // eleven short lines; more is not DOOR32.SYS

Door32Line door32Lines[comPortCount];
bool door32Read[comPortCount] = {};

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// DOOR32.SYS in dir: the exact name, else the first entry that is it but for
// case (boards on Unix write door32.sys).
std::string FindIn(const std::string& dir) {
  std::string prefix = dir.empty() || dir == "." ? "" : (dir.back() == '/' ? dir : dir + "/");
  std::string exact = prefix + door32SysName;
  if (access(exact.c_str(), F_OK) == 0) return exact;
  DIR* entries = opendir(dir.empty() ? "." : dir.c_str());
  if (entries == nullptr) return "";
  std::string found;
  while (struct dirent* entry = readdir(entries)) {
    if (strcasecmp(entry->d_name, door32SysName) == 0) {
      found = prefix + entry->d_name;
      break;
    }
  }
  closedir(entries);
  return found;
}

// A relative name as a path the sysop can find again.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + (path.empty() ? "" : "/" + path);
}

bool ReadSmallFile(const std::string& path, std::string& text, int& err) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    err = errno;
    return false;
  }
  char buffer[4096];
  ssize_t got;
  while (text.size() < door32SysMaxBytes && (got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      err = errno;
      close(fd);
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
    line.reason = "no " + std::string(door32SysName) + " in " + line.file;
    line.dosCode = dosFileNotFound;
    return;
  }
  line.file = Absolute(path);
  std::string text;
  int err = 0;
  if (!ReadSmallFile(path, text, err)) {
    line.reason = line.file + ": " + strerror(err);
    line.dosCode = DosCodeForOpenErrno(err);
    return;
  }
  Door32Sys file = ReadDoor32Text(text);
  line.kind = file.kindText;
  line.handle = file.handleText;
  Door32Handle handle;
  int number = Door32HandleNumber(file);
  handle.open = number >= 0 && fcntl(number, F_GETFD) != -1;
  handle.socket = handle.open && FdIsSocket(number);
  Door32Problem problem;
  if (!Door32Wiring(file, handle, setting.telnet, line.wiring, problem)) {
    line.reason = line.file + " " + Door32ProblemText(problem);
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
