// The console's buffer and its translation for a terminal.
#include "platform/host/console/host_console.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/host/console/host_charset.h"
#include "platform/host/console/plain/console_translate.h"

namespace {

// A whole milestone screen in UTF-8 is about 5 KB.
constexpr size_t consoleBufferBytes = 16384;

struct HostConsole {
  int fd = -1;
  ConsoleTranslation translation;
  std::string pending;
  bool failed = false;  // a write failed, not yet reported
};

HostConsole console;

// A descriptor left non-blocking by whoever opened it: wait until it takes
// more.
bool WaitUntilWritable(int fd) {
  struct pollfd writable = {fd, POLLOUT, 0};
  return poll(&writable, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

bool HostWriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

void HostConsoleStart(int fd) {
  console.fd = fd;
  bool terminal = isatty(fd) == 1;
  console.translation = ConsoleTranslation{};
  console.translation.toUtf8 = terminal && HostCharsetIsUtf8();
  console.translation.homeAfterClear = terminal;
  console.pending.reserve(consoleBufferBytes);
}

int HostConsoleFd() {
  return console.fd;
}

void HostConsoleWritePending() {
  if (console.pending.empty()) return;
  if (!HostWriteAll(console.fd, console.pending)) console.failed = true;
  console.pending.clear();
}

bool HostConsoleOut(std::string_view bytes) {
  if (console.fd < 0) return true;
  TranslateConsoleBytes(console.translation, bytes, console.pending);
  if (console.pending.size() < consoleBufferBytes && !console.failed) return true;
  return HostConsoleFlush();
}

bool HostConsoleFlush() {
  HostConsoleWritePending();
  bool written = !console.failed;
  console.failed = false;
  return written;
}
