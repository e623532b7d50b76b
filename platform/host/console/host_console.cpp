// The console's buffer and its translation for a terminal.
#include "platform/host/console/host_console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/host/console/host_charset.h"
#include "platform/host/console/host_console_erase.h"
#include "platform/host/console/plain/console_filter.h"
#include "platform/host/console/plain/console_translate.h"
#include "platform/host/signals/signal_gate.h"
#include "platform/machine.h"

namespace {

// A whole milestone screen in UTF-8 is about 5 KB.
constexpr size_t consoleBufferBytes = 16384;

struct HostConsole {
  int fd = -1;
  ConsoleTranslation translation;
  // A screen is let obey only the PC driver's repertoire of the translated
  // bytes; translated holds them on their way (kept for its capacity).
  bool filtered = false;
  ConsoleFilter filter;
  std::string translated;
  std::string pending;
  bool failed = false;        // a write failed, not yet reported
  bool freshLine = false;     // a screen someone watches: left on a line of its own at the end
  bool given = false;         // given up at the end: its reader stalled when a signal came
  bool terminal = false;      // when opened: once hung up, isatty() says no
  bool stderrIsLine = false;  // a note with no console is kept off standard error
};

HostConsole console;

}  // namespace

int hostConsoleLostErrno = 0;  // its reader or terminal went away: given up too

namespace {
volatile sig_atomic_t endRequested = 0;

// A descriptor that takes nothing now: wait until it takes more. The look at
// a pending end comes with the ending signals held off, so one that comes
// before the wait wakes it rather than leaving it to the stalled reader.
bool WaitUntilWritable(int fd) {
  struct pollfd writable = {fd, POLLOUT, 0};
  sigset_t previous;
  SignalGateClose(previous);
  const struct timespec noSleep {};
  int ready = SignalGateSleep(previous, &writable, 1, endRequested ? &noSleep : nullptr);
  return ready >= 0 || errno == EINTR;
}

}  // namespace

void HostConsoleEndRequested() {
  endRequested = 1;
}

WriteResult HostWriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A blocking write cut short, or one that would wait, while a signal asks
    // for the end: the reader has stalled, and the end must not wait for it.
    if (done > 0 && endRequested) return writeCutShort;
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (endRequested) return writeCutShort;
      if (errno == EINTR || WaitUntilWritable(fd)) continue;
    }
    if (put < 0 && (errno == EPIPE || errno == EIO || errno == ECONNRESET)) return writeLost;
    return writeFailed;
  }
  return writeDone;
}

void HostConsoleStart(int fd, bool utf8, bool stderrIsLine) {
  console.stderrIsLine = stderrIsLine;
  HostConsoleOpened(fd, utf8);
}

void HostConsoleOpened(int fd, bool utf8) {
  console.fd = fd;
  console.terminal = fd >= 0 && isatty(fd) == 1;
  bool screen = utf8 || console.terminal;
  console.translation = ConsoleTranslation{};
  console.translation.toUtf8 = utf8 || (screen && HostCharsetIsUtf8());
  console.translation.homeAfterClear = screen;
  console.translation.pcColours = screen;
  if (console.terminal) TakeConsoleErase(fd, console.translation);
  console.filtered = screen;
  console.filter = ConsoleFilter{};
  console.filter.utf8 = console.translation.toUtf8;
  console.freshLine = screen;
  console.pending.reserve(consoleBufferBytes);
}

int HostConsoleFd() {
  return console.fd;
}

// A console given up takes everything from then on, as one nowhere does.
void HostConsoleWritePending() {
  if (console.pending.empty()) return;
  WriteResult result = console.given ? writeDone : HostWriteAll(console.fd, console.pending);
  if (result == writeFailed) console.failed = true;
  if (result == writeCutShort) console.given = true;
  if (result == writeLost) {
    hostConsoleLostErrno = errno;
    console.given = true;
  }
  console.pending.clear();
}

int HostConsoleWatchFd() {
  return console.given ? -1 : console.fd;
}

void HostConsoleHungUp() {
  if (console.fd < 0 || console.given) return;
  hostConsoleLostErrno = console.terminal ? EIO : EPIPE;
  console.given = true;
  console.pending.clear();
}

bool HostConsoleHangUpSeen() {
  int fd = HostConsoleWatchFd();
  struct pollfd watched = {fd, 0, 0};
  if (fd >= 0 && poll(&watched, 1, 0) > 0) HostConsoleHungUp();
  return hostConsoleLostErrno != 0;
}

void HostConsoleDrop(bool stderrIsLine) {
  console.fd = -1;
  console.stderrIsLine = stderrIsLine;
  console.given = false;
  console.pending.clear();
}

bool HostConsoleOut(std::string_view bytes) {
  if (console.fd < 0 || console.given) return true;
  ShowConsoleBytes(console.translation, console.filter, console.filtered, bytes, console.translated,
                   console.pending);
  if (console.pending.size() < consoleBufferBytes && !console.failed) return true;
  return HostConsoleFlush();
}

void HostConsoleNote(std::string_view line) {
  std::string text(line);
  if (console.fd < 0) {
    // Nowhere to show it but standard error, unless that is the caller's.
    if (!console.stderrIsLine) MachineReportError(text);
    return;
  }
  if (!console.translation.atLineStart) text.insert(0, "\r\n");
  HostConsoleOut(text + "\r\n");
}

void HostConsoleEnd() {
  if (console.fd >= 0 && console.filtered) EndConsoleFilter(console.filter, console.pending);
  if (console.fd >= 0) EndConsoleColours(console.translation, console.pending);
  if (console.fd >= 0 && console.freshLine && !console.translation.atLineStart) {
    TranslateConsoleBytes(console.translation, "\r\n", console.pending);
  }
  HostConsoleWritePending();
}

bool HostConsoleFlush() {
  HostConsoleWritePending();
  bool written = !console.failed;
  console.failed = false;
  return written;
}
