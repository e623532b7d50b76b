// A host line as the far side of an emulated 8250. What the UART's THR takes
// waits in the transmit queue and leaves in large writes; what arrives waits
// in a small receive buffer and enters RBR one byte at a time. On a serial
// port the modem's lines are the UART's; elsewhere the carrier is the other
// side still being there and CTS is always up.
#include "platform/host/line/host_line.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/chips/uart_8250.h"
#include "platform/host/clock/host_clock.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/host_console.h"
#include "platform/host/line/door32_line.h"
#include "platform/host/line/plain/line_buffers.h"
#include "platform/host/line/plain/line_codec.h"
#include "platform/host/line/plain/modem_control.h"
#include "platform/host/line/plain/tx_queue.h"
#include "platform/host/line/socket_line.h"
#include "platform/host/line/tty_line.h"
#include "platform/host/settings/console_path.h"
#include "platform/host/settings/host_settings.h"
#include "platform/host/settings/plain/open_failure.h"
#include "platform/host/terminal/host_terminal_modes.h"
#include "platform/machine.h"
#include "platform/pc/board.h"

namespace {

constexpr const char* notADeviceReason =
    ", not a device: a line is a serial port or a terminal (/dev/ttyS0, /dev/pts/7)";

uint64_t lastLookMs = ~0ull;  // when the lines were last looked at
bool anyConnected = false;    // until then there is nothing to look at, nor a clock to read
// How long an end waits for a line that has stopped taking data before it
// leaves the rest unsent.
constexpr int endWaitMs = 1000;

// One descriptor of a line and what the door changed on it.
struct LineEnd {
  int fd = -1;
  bool socket = false;
  int sharedFlags = -1;   // O_NONBLOCK was set on a shared description: its flags
  bool reopened = false;  // a description of the door's own of an inherited descriptor
};

struct HostLine : LineBuffers {
  int comIndex = 0;
  bool ownConnection = false;  // tcp: or unix:, so the door may close it
  bool ownFd = false;          // opened by the door: a device, tcp: or unix:
  bool serialPort = false;
  ModemControl modem;
  LineEnd in, out;  // the same descriptor twice for a socket or a terminal
};

HostLine lines[comPortCount];
bool linesEnded = false;
bool hangUpSignalled = false;

// ---------------------------------------------------------------- opening

// Why a line did not open: the text after the setting, and the exit code.
struct OpenFailure {
  std::string reason;
  int dosCode = dosOk;  // dosOk: it opened
  bool ended = false;   // a signal that ends the door cut the open short
};

OpenFailure FailureOf(int err) {
  return {strerror(err), DosCodeForOpenErrno(err)};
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
  if (fd < 0) return {reason, DosCodeForOpenErrno(err), err == EINTR};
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

void AskCharacterMode(HostLine& line);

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
  IdleNews(idleWatch);
  if (wiring.telnet) AskCharacterMode(line);
}

// ---------------------------------------------------------------- moving bytes

ssize_t ReadNow(const LineEnd& end, void* buffer, size_t bytes) {
  return end.socket ? SocketReadNow(end.fd, buffer, bytes) : read(end.fd, buffer, bytes);
}

ssize_t WriteNow(const LineEnd& end, const void* data, size_t bytes) {
  return end.socket ? SocketWriteNow(end.fd, data, bytes) : write(end.fd, data, bytes);
}

// Writes the queue as far as the line takes it now; true when bytes left.
bool WriteQueued(HostLine& line) {
  bool moved = false;
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    ssize_t put = WriteNow(line.out, TxQueueFront(line.tx), TxQueueLength(line.tx));
    if (put > 0) {
      TxQueueDrop(line.tx, static_cast<size_t>(put));
      moved = true;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      LineLost(line);  // EPIPE, ECONNRESET, EIO: the caller has gone
    } else {
      break;
    }
  }
  if (moved) IdleNews(idleWatch);
  return moved;
}

// WriteQueued for the line's shared parts, which know no descriptor.
void WriteQueuedNow(LineBuffers& line) {
  WriteQueued(static_cast<HostLine&>(line));
}

// Writes the queue, waiting while the line keeps taking it within waitMs.
void WriteQueuedWithin(HostLine& line, int waitMs) {
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    WriteQueued(line);
    if (!LineUsable(line) || TxQueueLength(line.tx) == 0) return;
    struct pollfd room = {line.out.fd, POLLOUT, 0};
    int ready = poll(&room, 1, waitMs);
    if (ready == 0) return;
    if (ready < 0 && errno != EINTR) return;
  }
}

void PumpLine(HostLine& line) {
  if (!LineUsable(line)) return;
  if (line.rxStart == line.rxEnd) line.rxStart = line.rxEnd = 0;
  size_t room = LineReadRoom(line);
  struct pollfd watch[2] = {{line.in.fd, static_cast<short>(room > 0 ? POLLIN : 0), 0},
                            {line.out.fd, 0, 0}};
  if (line.in.socket) watch[0].events |= POLLRDHUP;
  int count = line.out.fd == line.in.fd ? 1 : 2;
  if (poll(watch, count, 0) <= 0) return;
  if (watch[0].revents & POLLIN) {
    uint8_t bytes[rxBufferBytes];
    ssize_t got = ReadNow(line.in, bytes, room);
    if (got > 0) {
      LineTakeArrived(line, bytes, static_cast<size_t>(got), WriteQueuedNow);
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      LineLost(line);  // the end of the stream, EIO from a hung-up pty, ECONNRESET
    }
  } else if (watch[0].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) {
    LineLost(line);
  }
  if (count == 2 && (watch[1].revents & (POLLHUP | POLLERR | POLLNVAL))) LineLost(line);
}

// A line marked telnet asks the client to send each key as typed. What has
// arrived is taken first: a board that negotiated and handed the connection
// over before the client's answers came has them read as the board's, which
// the door then has no part in.
void AskCharacterMode(HostLine& line) {
  PumpLine(line);
  LineStartNegotiation(line.codec);
  LineSendAnswers(line, WriteQueuedNow);
}

// ---------------------------------------------------------------- the modem

// DTR held down where there is no modem: a connection the door opened is
// closed, and the board is asked to hang up through the hang-up file. An
// inherited socket stays open: the board still owns its caller.
void HangUpLine(HostLine& line) {
  WriteQueuedWithin(line, endWaitMs);
  if (line.ownConnection && line.in.fd >= 0) {
    SocketDiscardInput(line.in.fd);
    close(line.in.fd);
    line.in.fd = line.out.fd = -1;
  }
  const std::string& hangupFile = ReadHostSettings().hangupFile;
  if (!hangupFile.empty()) CreateHangupFile(hangupFile);
  line.hungUp = true;
  IdleNews(idleWatch);
}

void SetModemControl(HostLine& line, uint8_t mcr) {
  if (!line.connected) return;
  ModemControlChange change = ModemControlWritten(line.modem, mcr);
  if (!change.setLines) return;
  if (line.serialPort) {
    if (change.dtrDropped) WriteQueuedWithin(line, endWaitMs);
    TtySetModemControl(line.in.fd, change.dtr, change.rts);
  } else if (change.dtrDropped && LineUsable(line)) {
    HangUpLine(line);
  }
}

bool Carrier(const HostLine& line) {
  if (!line.connected || line.gone || line.hungUp || hangUpSignalled) return false;
  return !line.serialPort || (TtyModemStatus(line.in.fd) & TIOCM_CD) != 0;
}

bool LineClearToSend(const HostLine& line) {
  if (!line.serialPort || !LineUsable(line)) return true;
  return (TtyModemStatus(line.in.fd) & TIOCM_CTS) != 0;
}

// ---------------------------------------------------------------- the UART's view

class HostSerialLine : public pc::SerialLine {
 public:
  explicit HostSerialLine(HostLine& line) : line_(line) {}
  void Connect() override { ConnectLine(line_); }
  int ReceiveByte() override { return LineTakeReceived(line_); }
  bool CanTransmit() override { return LineTransmitterEmpty(line_, WriteQueuedNow); }
  void Transmit(uint8_t byte) override { LineQueueByte(line_, byte, WriteQueuedNow); }
  bool CarrierDetect() override { return Carrier(line_); }
  bool ClearToSend() override { return LineClearToSend(line_); }
  void ModemControl(uint8_t mcr) override { SetModemControl(line_, mcr); }

 private:
  HostLine& line_;
};

HostSerialLine comLines[comPortCount] = {HostSerialLine(lines[0]), HostSerialLine(lines[1]),
                                         HostSerialLine(lines[2]), HostSerialLine(lines[3])};

// ---------------------------------------------------------------- the end

// The descriptors stay open until the program's end closes them, after the
// terminals' modes are put back through them. A telnet client is first given
// back the options the door's own requests changed. A connection the door opened
// then ends in order: what the caller sent and the door did not take is read
// away first, or the close would reset the connection and lose the last bytes.
void EndLine(HostLine& line) {
  if (!line.connected) return;
  if (LineUsable(line)) {
    LineEndNegotiation(line.codec);
    LineSendAnswers(line, WriteQueuedNow);
  }
  WriteQueuedWithin(line, endWaitMs);
  if (line.in.sharedFlags >= 0) fcntl(line.in.fd, F_SETFL, line.in.sharedFlags);
  if (line.out.sharedFlags >= 0) fcntl(line.out.fd, F_SETFL, line.out.sharedFlags);
  if (line.ownConnection && line.in.fd >= 0) SocketDiscardInput(line.in.fd);
}

}  // namespace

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

void HostLinesStart() {
  const HostSettings& settings = ReadHostSettings();
  if (settings.hangupFileGiven && settings.hangupFile.empty()) {
    HostReportSettingFailure(SettingText(settingHangupFile, "") + ": " + emptySettingReason);
    MachineExit(dosPathNotFound);
  }
  for (int com = 0; com < comPortCount; ++com) {
    lines[com].comIndex = com;
    pc::AttachLine(com, &comLines[com]);
  }
}

// The door asks before every platform operation, and a poll() each time cost
// a system call per byte of a screen and held up the door's answer to a key
// by dozens of them; the lines are looked at once a millisecond at most, as
// the keyboard is, and at once when a wait wakes for them, while a wait that
// found nothing counts as the latest look. Bytes already taken in still
// enter RBR as fast as the driver reads them.
void HostLinesPoll() {
  if (!anyConnected) return;
  uint64_t nowMs = HostSteadyMilliseconds();
  if (nowMs == lastLookMs) return;
  lastLookMs = nowMs;
  for (HostLine& line : lines) PumpLine(line);
}

void HostLinesWaited(bool lineReady) {
  lastLookMs = HostSteadyMilliseconds();
  if (!lineReady) return;  // the wait's poll() was the look: nothing there
  for (HostLine& line : lines) PumpLine(line);
}

void HostLinesFlush() {
  for (HostLine& line : lines) WriteQueued(line);
}

bool HostLinesOpen() {
  for (const HostLine& line : lines) {
    if (line.connected) return true;
  }
  return false;
}

bool HostLinesModemWatched() {
  for (const HostLine& line : lines) {
    if (LineUsable(line) && line.serialPort) return true;
  }
  return false;
}

void HostLinesHangUpSignalled() {
  hangUpSignalled = true;
  IdleNews(idleWatch);
}

int HostLinesPollFds(struct pollfd* fds, int max) {
  int count = 0;
  for (const HostLine& line : lines) {
    if (!LineUsable(line) || count + 2 > max) continue;
    short inEvents = LineReadRoom(line) > 0 ? POLLIN : 0;
    if (line.in.socket) inEvents |= POLLRDHUP;
    short outEvents = TxQueueLength(line.tx) > 0 ? POLLOUT : 0;
    if (line.out.fd == line.in.fd) {
      fds[count++] = {line.in.fd, static_cast<short>(inEvents | outEvents), 0};
    } else {
      fds[count++] = {line.in.fd, inEvents, 0};
      fds[count++] = {line.out.fd, outEvents, 0};
    }
  }
  return count;
}

void HostLinesNoteTelnet() {
  const HostSettings& settings = ReadHostSettings();
  for (HostLine& line : lines) {
    if (!line.telnetFound) continue;
    line.telnetFound = false;  // said once, whatever end comes after this one
    const LineWiring& wiring = settings.comWiring[line.comIndex];
    std::string note =
        ComSettingText(settings, line.comIndex) + ": the caller's line is a telnet connection";
    if (wiring.kind == lineFd || wiring.kind == lineTcp || wiring.kind == lineUnix ||
        wiring.kind == lineDoor32) {
      note += "; " +
              SettingText(static_cast<SettingIndex>(settingCom1 + line.comIndex),
                          TelnetMarkedText(settings.comText[line.comIndex], wiring)) +
              " says so from the start";
    }
    HostConsoleOpenWhenUsed();
    HostConsoleNote(note);
  }
}

void HostLinesEnd() {
  if (linesEnded) return;
  linesEnded = true;
  for (HostLine& line : lines) EndLine(line);
}
