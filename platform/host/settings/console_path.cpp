// The console's path opened when first used (a file appended to, a FIFO
// that is nowhere while no one reads it), and a setting's failure on
// standard error and the console.
#include "platform/host/settings/console_path.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/host/console/host_console.h"
#include "platform/host/settings/host_settings.h"
#include "platform/machine.h"

namespace {

bool consolePathPending = false;

bool SameFile(int a, int b) {
  struct stat first, second;
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The console that could not be opened is reported on standard error alone.
[[noreturn]] void FailConsole(const std::string& path, const std::string& reason, int dosCode) {
  MachineReportError(SettingText(settingConsole, path) + ": " + reason);
  MachineExit(dosCode);
}

// A FIFO is opened without waiting for its reader. The console's writes
// never block: they wait in poll() for a slow console, which a signal that
// ends the door cuts short (HostWriteAll).
int OpenConsolePath(const HostSettings& settings) {
  const std::string& path = settings.console;
  std::string written = (settings.consoleUtf8 ? "utf8:" : "") + path;
  if (path.empty()) {
    FailConsole(written, settings.consoleUtf8 ? "utf8: needs a path" : emptySettingReason,
                dosPathNotFound);
  }
  struct stat status;
  bool fifo = stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (fifo ? 0 : O_CREAT | O_APPEND);
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0 && fifo && errno == ENXIO) return -1;  // no one is watching
  if (fd < 0) FailConsole(written, strerror(errno), DosErrorForLine(errno));
  return fd;
}

}  // namespace

void HostConsolePathWhenUsed() {
  consolePathPending = true;
}

void HostConsoleOpenWhenUsed() {
  if (!consolePathPending) return;
  consolePathPending = false;
  const HostSettings& settings = ReadHostSettings();
  HostConsoleOpened(OpenConsolePath(settings), settings.consoleUtf8);
}

void HostReportSettingFailure(const std::string& text) {
  HostConsoleOpenWhenUsed();
  int console = HostConsoleFd();
  if (console >= 0 && !SameFile(console, STDERR_FILENO)) {
    (void)(MachineConsoleOut(text + "\r\n") && MachineConsoleFlush());
  }
  MachineReportError(text);
}
