// Opening a caller's line: each KELVO_COMn wiring opened as the door would,
// an inherited descriptor taken without changing the board's description of
// it, the hang-up file checked before anything is drawn, and the probe that
// kelvo --check makes. A line opens when the driver first enables the UART's
// interrupt.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/host/console/host_console.h"
#include "platform/host/line/door32_line.h"
#include "platform/host/line/host_line.h"
#include "platform/host/line/line_record.h"
#include "platform/host/line/socket_line.h"
#include "platform/host/line/tty_line.h"
#include "platform/host/settings/console_path.h"
#include "platform/host/settings/host_settings.h"
#include "platform/host/terminal/host_terminal_modes.h"
#include "platform/machine.h"

namespace host_line {
namespace {

constexpr const char* notADeviceReason =
    ", not a device: a line is a serial port or a terminal (/dev/ttyS0, /dev/pts/7)";

OpenFailure FailureOf(int err) {
  return {strerror(err), DosErrorForLine(err)};
}

// The board logs standard error and the sysop may watch the console: the
// report goes to both, once where they are the same.
[[noreturn]] void FailOpen(const HostLine& line, const OpenFailure& failure) {
  HostReportSettingFailure(ComSettingText(ReadHostSettings(), line.comIndex) + ": " +
                           failure.reason);
  RunTimeError(failure.dosCode);
}

// A descriptor the door shares with the board: reads and writes must not
// wait, without changing the board's own description of it. A socket takes
// a flag on each call; anything else is opened again as a description of the
// door's own; only where that cannot be done is O_NONBLOCK set on the shared
// one, to be taken off at the end.
OpenFailure TakeInherited(LineEnd& end, int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return FailureOf(errno);
  end.fd = fd;
  if (FdIsSocket(fd)) {
    end.socket = true;
    return {};
  }
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int own = open(self.c_str(), (flags & O_ACCMODE) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0) {
    end.fd = own;
    end.reopened = true;
  } else if ((flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
    end.sharedFlags = flags;
  }
  return {};
}

void TakeOwn(HostLine& line, int fd, bool ownConnection) {
  line.in.fd = fd;
  line.in.socket = FdIsSocket(fd);
  line.out = line.in;
  line.ownConnection = ownConnection;
  line.ownFd = true;
}

bool SameTerminal(int a, int b) {
  struct stat first, second;
  return a == b || (fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
                    first.st_rdev == second.st_rdev);
}

// The hang-up file is a flag that the board watches for: a regular file,
// created when missing. Anything else there is refused (a FIFO would hold
// F9's open until someone read it), and so is a link: a link in a directory
// that others may write would have the door, often root, create a file
// wherever it points. Empty when the file can be made, else why not.
std::string HangupFileProblem(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return "";
  return S_ISLNK(status.st_mode) ? "a symbolic link, not a regular file" : "not a regular file";
}

}  // namespace

OpenFailure OpenWiring(HostLine& line, const LineWiring& wiring) {
  int err = 0;
  std::string reason;
  int fd = -1;
  OpenFailure failure;
  switch (wiring.kind) {
    case lineInvalid:
      return {wiring.reason, dosPathNotFound};
    case lineDoor32: {
      const Door32Line& door32 = Door32LineFor(line.comIndex, wiring);
      if (!door32.named) return {door32.reason, door32.dosCode};
      return OpenWiring(line, door32.wiring);
    }
    case lineDevice:
      fd = TtyOpenDevice(wiring.path, reason);
      if (fd < 0 && !reason.empty()) return {reason + notADeviceReason, dosAccessDenied};
      if (fd < 0) return FailureOf(errno);
      TakeOwn(line, fd, false);
      return {};
    case lineStdio:
      // Held on /dev/null since the start: no caller is there.
      if (HostFdClosedAtStart(STDIN_FILENO)) return {"standard input is closed", dosInvalidHandle};
      if (HostFdClosedAtStart(STDOUT_FILENO))
        return {"standard output is closed", dosInvalidHandle};
      failure = TakeInherited(line.in, STDIN_FILENO);
      if (failure.dosCode == dosOk) failure = TakeInherited(line.out, STDOUT_FILENO);
      return failure;
    case lineFd:
      // Never one of the door's own, which may hold the number of one the
      // board did not pass.
      if (!HostFdInherited(wiring.fd)) return FailureOf(EBADF);
      failure = TakeInherited(line.in, wiring.fd);
      line.out = line.in;
      line.out.sharedFlags = -1;  // one description, put back once
      line.out.reopened = false;  // and closed once
      return failure;
    case lineTcp:
      fd = SocketConnectTcp(wiring.host, wiring.port, err, reason);
      break;
    case lineUnix:
      fd = SocketConnectUnix(wiring.path, err, reason);
      break;
  }
  if (fd < 0) return {reason, DosErrorForLine(err), err == EINTR};
  TakeOwn(line, fd, true);
  // Accepted, then reset at once: the caller was there and left, as one who
  // leaves a moment later does.
  line.gone = err != 0;
  return {};
}

// What a probe opened goes again: the descriptors the door opened closed,
// an inherited one's flags as they were.
void ReleaseProbe(HostLine& line) {
  for (LineEnd* end : {&line.in, &line.out}) {
    if (end->sharedFlags >= 0) fcntl(end->fd, F_SETFL, end->sharedFlags);
    if (end->reopened) close(end->fd);
  }
  if (line.ownFd && line.in.fd >= 0) close(line.in.fd);
}

// Found when the line opens, before anything is drawn, as a line that cannot
// be opened is: the message, or empty when the file can be made.
std::string HangupFileFailure() {
  const std::string& path = ReadHostSettings().hangupFile;
  if (path.empty()) return "";
  std::string problem = HangupFileProblem(path);
  return problem.empty() ? "" : SettingText(settingHangupFile, path) + ": " + problem;
}

// F9's request to the board. The file can have been replaced since the line
// opened: the open never waits and never follows a link, and what it opened
// must be a regular file. A failure is reported, and the door ends as F9 ends.
void CreateHangupFile(const std::string& path) {
  int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  int err = errno;
  std::string problem;
  struct stat status;
  if (fd >= 0) {
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) problem = "not a regular file";
    close(fd);
  } else {
    problem = HangupFileProblem(path);  // a FIFO with no reader (ENXIO), a link (ELOOP)
    if (problem.empty()) problem = strerror(err);
  }
  if (!problem.empty()) MachineReportError(SettingText(settingHangupFile, path) + ": " + problem);
}

void ConnectLine(HostLine& line) {
  if (line.connected) return;
  // A console that cannot be opened ends the door before the caller gets a
  // byte, not after the first one.
  HostConsoleOpenWhenUsed();
  const LineWiring& wiring = ReadHostSettings().comWiring[line.comIndex];
  if (std::string problem = HangupFileFailure(); !problem.empty()) {
    HostReportSettingFailure(problem);
    RunTimeError(dosAccessDenied);
  }
  OpenFailure failure = OpenWiring(line, wiring);
  // The line stays closed and nothing is reported: the platform operation
  // after this one ends the door by the signal, as every wait does.
  if (failure.ended) return;
  if (failure.dosCode != dosOk) FailOpen(line, failure);
  StartLineCodec(line.codec, wiring);
  line.serialPort = !line.in.socket && isatty(line.in.fd) && TtyIsSerialPort(line.in.fd);
  if (!line.in.socket && isatty(line.in.fd)) SetLinePassThroughModes(line.in.fd, line.serialPort);
  if (!line.out.socket && !SameTerminal(line.in.fd, line.out.fd) && isatty(line.out.fd)) {
    SetLinePassThroughModes(line.out.fd, false);
  }
  line.connected = true;
  anyConnected = true;
  NoteSomethingNew(idleWatch);
  if (wiring.telnet) AskCharacterMode(line);
}

}  // namespace host_line

using namespace host_line;

bool HostLineProbe(int comIndex, std::string& failure) {
  HostLine probe;
  probe.comIndex = comIndex;
  failure = HangupFileFailure();
  if (!failure.empty()) return false;
  OpenFailure opened = OpenWiring(probe, ReadHostSettings().comWiring[comIndex]);
  if (opened.dosCode != dosOk) {
    failure = ComSettingText(ReadHostSettings(), comIndex) + ": " + opened.reason;
    return false;
  }
  ReleaseProbe(probe);
  return true;
}
