// The host machine: the emulated PC on Linux. The console, the keyboard and
// the lines behind the COM ports are where the settings say. The date and
// the time are the system clock's, read at every call; the BIOS tick count
// starts from its time of day once and runs on the steady clock after, at
// the PC's rate, so setting the clock moves no wait. The hooks call into the
// host's modules; HostStart wires them on first use.
#include <limits.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/host/clock/host_clock.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/host_console.h"
#include "platform/host/keyboard/host_keyboard.h"
#include "platform/host/line/host_line.h"
#include "platform/host/machine/host_run.h"
#include "platform/host/machine/host_wait.h"
#include "platform/host/settings/console_path.h"
#include "platform/machine.h"
#include "platform/pc/board.h"

namespace {

std::string programPath;
bool programPathRead = false;
constexpr unsigned lookEvery = 8;  // operations a look at the keyboard and lines
unsigned operationsSinceLook = 0;

void LocalNow(struct tm& local, long& nanoseconds) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  nanoseconds = now.tv_nsec;
}

// With no keyboard at all (standard input no terminal, or a terminal that hung
// up) a local session's wait for a key could never end: it is answered as if
// the SysOp had pressed Enter, so the door returns to the BBS.
void AnswerForMissingKeyboard() {
  if (HostKeyboardFd() < 0) pc::PushKey(0x0D, 0x1C);
}

}  // namespace

// MachinePoll alone does not start the host: it runs before every DOS file
// operation too, and the announcer reads its two files on every log-on and
// most calls end there. Until another hook starts it there are no signal
// handlers to answer and no keyboard to read. Every other hook starts it.
//
// A look reads the clock to keep to once a millisecond, and the door makes
// several operations a microsecond while it draws a screen: the clock is
// asked at every eighth operation only. A wait looks at once when it wakes,
// so a key that wakes it is no later for this.
void MachinePoll() {
  HostCountOperation();
  HostCheckSignals();
  HostCheckLocalSide();  // a wait may have found the console gone
  if (++operationsSinceLook < lookEvery) return;
  operationsSinceLook = 0;
  HostKeyboardPoll(false);
  HostCheckLocalSide();
  HostLinesPoll();
}

uint32_t MachineTicks() {
  HostStart();
  return HostTicks();
}

void MachineWaitMicroseconds(uint64_t microseconds) {
  HostStart();
  HostPause(microseconds);
}

void MachineKeyboardWait() {
  HostStart();
  AnswerForMissingKeyboard();
  HostKeyWait();
}

void MachineKeyboardIdle() {
  HostStart();
  AnswerForMissingKeyboard();
  HostIdleLook();
}

void MachineIdleUntil(uint32_t tick) {
  HostStart();
  HostIdleUntil(tick);
}

void MachinePortWritten(uint16_t, uint8_t) {
  HostStart();
}

bool MachineConsoleOut(std::string_view bytes) {
  HostStart();
  HostConsoleOpenWhenUsed();
  NoteSomethingNew(idleWatch);
  bool written = HostConsoleOut(bytes);
  HostCheckLocalSide();
  return written;
}

bool MachineConsoleFlush() {
  HostStart();
  bool written = HostConsoleFlush();
  HostCheckLocalSide();
  return written;
}

void MachineReportError(std::string_view line) {
  HostStart();
  HostConsoleWritePending();  // what came before it goes first
  std::string text(line);
  text += isatty(STDERR_FILENO) ? "\r\n" : "\n";  // the terminal may be passing bytes through
  HostWriteAll(STDERR_FILENO, text);
}

void MachineExit(int exitCode) {
  HostStart();
  HostEnd(exitCode);
}

void MachineGetTime(DosTime& time) {
  HostStart();
  struct tm local;
  long nanoseconds;
  LocalNow(local, nanoseconds);
  time.hour = static_cast<uint16_t>(local.tm_hour);
  time.minute = static_cast<uint16_t>(local.tm_min);
  time.second = static_cast<uint16_t>(local.tm_sec);
  time.hundredths = static_cast<uint16_t>(nanoseconds / 10000000);
}

void MachineGetDate(DosDate& date) {
  HostStart();
  struct tm local;
  long nanoseconds;
  LocalNow(local, nanoseconds);
  date.year = static_cast<uint16_t>(local.tm_year + 1900);
  date.month = static_cast<uint16_t>(local.tm_mon + 1);
  date.day = static_cast<uint16_t>(local.tm_mday);
}

std::string_view MachineProgramPath() {
  HostStart();
  if (!programPathRead) {
    programPathRead = true;
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
      programPath.assign(buffer, static_cast<size_t>(n));
      for (char& c : programPath) {
        if (c == '/') c = '\\';
      }
    }
  }
  return programPath;
}
