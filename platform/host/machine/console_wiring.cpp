// Wiring the local console and the SysOp's keyboard as KELVO_CONSOLE and
// KELVO_KEYBOARD say: standard output and input unless one is a caller's
// line, a path opened only when first used, or nothing at all.
#include "platform/host/machine/console_wiring.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/host/console/host_console.h"
#include "platform/host/line/caller_descriptor.h"
#include "platform/host/line/tty_line.h"
#include "platform/host/settings/console_path.h"
#include "platform/host/settings/host_settings.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/machine.h"

namespace {

[[noreturn]] void FailKeyboard(const std::string& path, const std::string& reason, int dosCode) {
  HostReportSettingFailure(SettingText(settingKeyboard, path) + ": " + reason);
  MachineExit(dosCode);
}

// Standard output as the console: a pipe or a terminal is opened again as a
// description of the door's own that does not block, leaving the board's as
// it was; a file never stalls, and where the open fails the shared one stays
// (a blocking write is still cut short by the signal that ends the door).
int OwnConsoleStdout() {
  struct stat status;
  if (fstat(STDOUT_FILENO, &status) != 0) return STDOUT_FILENO;
  if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) return STDOUT_FILENO;
  int own = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return own >= 0 ? own : STDOUT_FILENO;
}

constexpr const char* notATerminal =
    "not a terminal: the SysOp's keys come from a terminal; none for no keyboard";

// The keyboard's terminal, or -1 with the reason and the exit code.
int TryKeyboardPath(const std::string& path, std::string& reason, int& dosCode) {
  if (path.empty()) {
    reason = emptySettingReason;
    dosCode = dosPathNotFound;
    return -1;
  }
  std::string notDevice;
  int fd = TtyOpenDevice(path, notDevice);
  if (fd < 0 && !notDevice.empty()) {
    reason = notDevice + ", " + notATerminal;  // never opened: a file is not written
    dosCode = dosAccessDenied;
    return -1;
  }
  if (fd < 0) {
    reason = strerror(errno);
    dosCode = DosErrorForLine(errno);
    return -1;
  }
  if (isatty(fd) != 1) {
    close(fd);
    reason = notATerminal;
    dosCode = dosAccessDenied;
    return -1;
  }
  return fd;
}

int OpenKeyboardPath(const std::string& path) {
  std::string reason;
  int dosCode = dosOk;
  int fd = TryKeyboardPath(path, reason, dosCode);
  if (fd < 0) FailKeyboard(path, reason, dosCode);
  return fd;
}

}  // namespace

void HostConsoleStartAsSet() {
  const HostSettings& settings = ReadHostSettings();
  ConsoleKind kind = ChooseConsole(settings, FdIsACallersLine(settings, STDOUT_FILENO));
  if (kind == consolePath) HostConsolePathWhenUsed();
  // A note goes to standard error only where there is no console: on
  // standard output the console is there to the end, and nothing is asked.
  bool stderrIsLine = kind != consoleStdout && FdIsACallersLine(settings, STDERR_FILENO);
  HostConsoleStart(kind == consoleStdout ? OwnConsoleStdout() : -1, false, stderrIsLine);
}

int HostKeyboardFdFromSettings() {
  const HostSettings& settings = ReadHostSettings();
  bool terminal = isatty(STDIN_FILENO) == 1;
  switch (
      ChooseKeyboard(settings, terminal, terminal && FdIsACallersLine(settings, STDIN_FILENO))) {
    case keyboardStdin:
      return STDIN_FILENO;
    case keyboardPath:
      return OpenKeyboardPath(settings.keyboard);
    case keyboardNone:
      return -1;
  }
  return -1;
}

std::string LocalSideLostNote(int consoleErrno, bool callGoesOn) {
  const HostSettings& settings = ReadHostSettings();
  std::string text;
  if (consoleErrno != 0) {
    text = settings.consoleGiven ? SettingText(settingConsole, settings.console)
                                 : std::string("standard output");
    text += std::string(": ") + strerror(consoleErrno) + ": the local console is gone";
  } else {
    text = settings.keyboardGiven ? SettingText(settingKeyboard, settings.keyboard)
                                  : std::string("standard input");
    text += ": the SysOp's terminal hung up";
  }
  return text + (callGoesOn ? "; the call goes on without the local screen and keys"
                            : "; the local session ends as on a hang-up");
}

bool StderrIsLine() {
  return FdIsACallersLine(ReadHostSettings(), STDERR_FILENO);
}

bool HostConsoleProbe(std::string& description, std::string& failure) {
  const HostSettings& settings = ReadHostSettings();
  switch (ChooseConsole(settings, FdIsACallersLine(settings, STDOUT_FILENO))) {
    case consoleStdout:
      description = "standard output";
      return true;
    case consoleNowhere:
      description = settings.consoleGiven ? "nowhere (none)"
                                          : "nowhere: standard output is the caller's line";
      return true;
    case consolePath:
      break;
  }
  const std::string& path = settings.console;
  std::string text = SettingText(settingConsole, path) + ": ";
  if (path.empty()) {
    failure = text + emptySettingReason;
    return false;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    std::string dir =
        path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    if (errno == ENOENT && access(dir.c_str(), W_OK) == 0) {
      description = SafeExcerpt(path) + ", created on the first milestone";
      return true;
    }
    failure = text + strerror(errno == ENOENT ? EACCES : errno);
    return false;
  }
  if (!S_ISFIFO(status.st_mode) && access(path.c_str(), W_OK) != 0) {
    failure = text + strerror(errno);
    return false;
  }
  description = SafeExcerpt(path) +
                (S_ISFIFO(status.st_mode) ? " (a FIFO: nowhere while no one reads it)" : "");
  return true;
}

bool HostKeyboardProbe(std::string& description, std::string& failure) {
  const HostSettings& settings = ReadHostSettings();
  bool terminal = isatty(STDIN_FILENO) == 1;
  switch (
      ChooseKeyboard(settings, terminal, terminal && FdIsACallersLine(settings, STDIN_FILENO))) {
    case keyboardStdin:
      description = "standard input";
      return true;
    case keyboardNone:
      description =
          settings.keyboardGiven ? "none" : "none: standard input is no terminal of the SysOp's";
      return true;
    case keyboardPath:
      break;
  }
  std::string reason;
  int dosCode = dosOk;
  int fd = TryKeyboardPath(settings.keyboard, reason, dosCode);
  if (fd < 0) {
    failure = SettingText(settingKeyboard, settings.keyboard) + ": " + reason;
    return false;
  }
  close(fd);
  description = "the terminal " + SafeExcerpt(settings.keyboard);
  return true;
}
