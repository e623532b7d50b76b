// Wiring the local console and the SysOp's keyboard as KELVO_CONSOLE and
// KELVO_KEYBOARD say: standard output and input unless one is a caller's
// line, a path opened only when first used, or nothing at all.
#include "platform/host/settings/console_wiring.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host/console/host_console.h"
#include "platform/host/settings/host_settings.h"
#include "platform/host/settings/plain/open_failure.h"
#include "platform/machine.h"

namespace {

bool consolePathPending = false;

[[noreturn]] void FailOpen(SettingIndex setting, const std::string& path, int err) {
  MachineReportError(SettingText(setting, path) + ": " + strerror(err));
  MachineExit(DosCodeForOpenErrno(err));
}

// A FIFO is opened without waiting for its reader; once open, writes wait for
// it as they would for a slow console.
int OpenConsolePath(const std::string& path) {
  struct stat status;
  bool fifo = stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : O_CREAT | O_APPEND);
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0 && fifo && errno == ENXIO) return -1;  // no one is watching
  if (fd < 0) FailOpen(settingConsole, path, errno);
  if (fifo) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenKeyboardPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailOpen(settingKeyboard, path, errno);
  if (isatty(fd) != 1) FailOpen(settingKeyboard, path, ENOTTY);
  return fd;
}

}  // namespace

void HostConsoleStartAsSet() {
  const HostSettings& settings = ReadHostSettings();
  ConsoleKind kind = ChooseConsole(settings, FdIsWiredLine(settings, STDOUT_FILENO));
  consolePathPending = kind == consolePath;
  HostConsoleStart(kind == consoleStdout ? STDOUT_FILENO : -1);
}

void HostConsoleOpenWhenUsed() {
  if (!consolePathPending) return;
  consolePathPending = false;
  HostConsoleStart(OpenConsolePath(ReadHostSettings().console));
}

int HostKeyboardFdFromSettings() {
  const HostSettings& settings = ReadHostSettings();
  bool terminal = isatty(STDIN_FILENO) == 1;
  switch (ChooseKeyboard(settings, terminal, terminal && FdIsWiredLine(settings, STDIN_FILENO))) {
    case keyboardStdin:
      return STDIN_FILENO;
    case keyboardPath:
      return OpenKeyboardPath(settings.keyboard);
    case keyboardNone:
      return -1;
  }
  return -1;
}
