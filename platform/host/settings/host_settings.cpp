// The KELVO_ settings read once from the environment, and whether a
// descriptor is one of the lines behind the COM ports (compared by the file it
// names, so a duplicate of the line counts too).
#include "platform/host/settings/host_settings.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/line/door32_line.h"

namespace {

bool closedAtStartTable[3] = {false, false, false};

// A board that starts its doors with standard input, output or error closed
// (">&-") would have the door's first file (the error log, a line) opened as
// that descriptor, and what goes to the console or the caller written into
// it. Before main, before anything else is opened, each closed one is held on
// /dev/null; the settings may then still refuse it as a line. One poll()
// with no events asks after all three at once (POLLNVAL: not open), so a
// call without a milestone pays one system call for this, not three.
__attribute__((constructor)) void HoldClosedStandardDescriptors() {
  struct pollfd standard[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (poll(standard, 3, 0) < 0) return;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if ((standard[fd].revents & POLLNVAL) == 0) continue;
    int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (held < 0) continue;
    if (held != fd) {
      dup2(held, fd);
      close(held);
    }
    closedAtStartTable[fd] = true;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameFileAsFd(int other, const struct stat& fdStatus) {
  struct stat status;
  return fstat(other, &status) == 0 && SameFile(status, fdStatus);
}

bool WiringIsFd(const LineWiring& wiring, int fd, const struct stat& fdStatus) {
  struct stat status;
  switch (wiring.kind) {
    case lineStdio:
      return fd == STDIN_FILENO || fd == STDOUT_FILENO || SameFileAsFd(STDIN_FILENO, fdStatus) ||
             SameFileAsFd(STDOUT_FILENO, fdStatus);
    case lineFd:
      return wiring.fd == fd || SameFileAsFd(wiring.fd, fdStatus);
    case lineDevice:
      return stat(wiring.path.c_str(), &status) == 0 && SameFile(status, fdStatus);
    case lineTcp:
    case lineUnix:
    case lineDoor32:
    case lineInvalid:
      return false;
  }
  return false;
}

}  // namespace

const HostSettings& ReadHostSettings() {
  static const HostSettings settings = [] {
    const char* values[settingCount];
    for (int i = 0; i < settingCount; ++i) values[i] = getenv(settingNameTable[i]);
    return SettingsFromValues(values);
  }();
  return settings;
}

bool FdIsWiredLine(const HostSettings& settings, int fd) {
  struct stat fdStatus;
  if (fstat(fd, &fdStatus) != 0) return false;
  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring* wiring = &settings.comWiring[com];
    if (wiring->kind == lineDoor32) {
      const Door32Line& door32 = Door32LineFor(com, *wiring);
      if (!door32.named) continue;
      wiring = &door32.wiring;
    }
    if (WiringIsFd(*wiring, fd, fdStatus)) return true;
  }
  return false;
}

bool HostFdClosedAtStart(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closedAtStartTable[fd];
}
