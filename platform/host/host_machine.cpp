// The host machine: the emulated PC on Linux. The console is standard output,
// the clock is the system's, and the BIOS tick count follows it from local
// midnight at the PC's rate.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/machine.h"

namespace {

std::string programPath;
bool programPathRead = false;

void LocalNow(struct tm& local, long& nanoseconds) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  nanoseconds = now.tv_nsec;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

void MachinePoll() {}

uint32_t MachineTicks() {
  struct tm local;
  long nanoseconds;
  LocalNow(local, nanoseconds);
  uint64_t sinceMidnightNs =
      (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
          1000000000ull +
      static_cast<uint64_t>(nanoseconds);
  // 1,193,182 / 65,536 ticks a second.
  uint64_t ticks = sinceMidnightNs * 1193182ull / (65536ull * 1000000000ull);
  return static_cast<uint32_t>(ticks % ticksPerDay);
}

void MachineWaitMicroseconds(uint64_t microseconds) {
  struct timespec left {
    static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// No keyboard is wired yet: the wait only keeps the loop from spinning.
void MachineKeyboardWait() {
  MachineWaitMicroseconds(1000);
}

void MachinePortWritten(uint16_t, uint8_t) {}

bool MachineConsoleOut(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes);
}

bool MachineConsoleFlush() {
  return true;
}

void MachineReportError(std::string_view line) {
  std::string text(line);
  text += "\n";
  WriteAll(STDERR_FILENO, text);
}

void MachineExit(int exitCode) {
  _exit(exitCode);
}

void MachineGetTime(DosTime& time) {
  struct tm local;
  long nanoseconds;
  LocalNow(local, nanoseconds);
  time.hour = static_cast<uint16_t>(local.tm_hour);
  time.minute = static_cast<uint16_t>(local.tm_min);
  time.second = static_cast<uint16_t>(local.tm_sec);
  time.hundredths = static_cast<uint16_t>(nanoseconds / 10000000);
}

void MachineGetDate(DosDate& date) {
  struct tm local;
  long nanoseconds;
  LocalNow(local, nanoseconds);
  date.year = static_cast<uint16_t>(local.tm_year + 1900);
  date.month = static_cast<uint16_t>(local.tm_mon + 1);
  date.day = static_cast<uint16_t>(local.tm_mday);
}

std::string_view MachineProgramPath() {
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
