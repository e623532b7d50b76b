// The KELVO_ settings read once from the environment, and the standard
// descriptors a board left closed, held on /dev/null before main.
#include "platform/host/settings/host_settings.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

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

}  // namespace

const HostSettings& ReadHostSettings() {
  static const HostSettings settings = [] {
    const char* values[settingCount];
    for (int i = 0; i < settingCount; ++i) values[i] = getenv(settingNameTable[i]);
    return SettingsFromValues(values);
  }();
  return settings;
}

bool HostFdClosedAtStart(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closedAtStartTable[fd];
}

bool HostFdInherited(int fd) {
  if (fd < 0 || HostFdClosedAtStart(fd)) return false;
  int flags = fcntl(fd, F_GETFD);
  return flags != -1 && (flags & FD_CLOEXEC) == 0;
}
