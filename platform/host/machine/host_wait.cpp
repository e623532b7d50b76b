// The door's waits are busy polls, as on a PC. The host tells a wait from a
// look by what comes between: a look for a key that finds none, made again
// by the very next platform operation, is a loop that does nothing but wait.
// The wait's descriptors come from a small table of sources, each with its
// kind: the keyboard and the callers' lines join the same poll(). A loop that
// waits for the clock names its deadline and sleeps until it.
#include "platform/host/machine/host_wait.h"

#include <poll.h>
#include <time.h>

#include "platform/host/clock/host_clock.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/host_console.h"
#include "platform/host/keyboard/host_keyboard.h"
#include "platform/host/line/host_line.h"
#include "platform/host/machine/host_run.h"
#include "platform/host/signals/signal_gate.h"
#include "platform/pc/board.h"

uint64_t hostOperationCount = 0;

namespace {

enum WaitSourceKind : uint8_t { keyboardSource, lineSource, consoleSource };

struct WaitSource {
  int fd;
  WaitSourceKind kind;
};

constexpr int maxWaitSources = 10;  // the keyboard, the console, two descriptors per COM port

constexpr uint64_t nanosecondsPerSecond = 1000000000;

uint64_t lastIdleLook = 0;  // the operation of the last look that found nothing

int CollectWaitSources(WaitSource sources[maxWaitSources], struct pollfd fds[maxWaitSources]) {
  int count = 0;
  if (HostKeyboardFd() >= 0) {
    sources[count] = WaitSource{HostKeyboardFd(), keyboardSource};
    fds[count++] = {HostKeyboardFd(), POLLIN, 0};
  }
  // The console is watched for its loss alone: no event asked.
  if (HostConsoleWatchFd() >= 0) {
    sources[count] = WaitSource{HostConsoleWatchFd(), consoleSource};
    fds[count++] = {HostConsoleWatchFd(), 0, 0};
  }
  int lineFds = HostLinesPollFds(fds + count, maxWaitSources - count);
  for (int index = count; index < count + lineFds; ++index) {
    sources[index] = WaitSource{fds[index].fd, lineSource};
  }
  return count + lineFds;
}

// What else ends a sleep early: a held ESC's decision, and a serial port's
// modem lines, which no poll() reports. -1: nothing.
int CappedMilliseconds(int milliseconds) {
  int pause = HostKeyboardPauseLeftMs();
  if (pause >= 0 && (milliseconds < 0 || pause < milliseconds)) milliseconds = pause;
  if (HostLinesModemWatched()) {
    int tick = HostMillisecondsToNextTick();
    if (milliseconds < 0 || tick < milliseconds) milliseconds = tick;
  }
  return milliseconds;
}

// The signals stay blocked from their check until ppoll() lets them in, so
// one that comes in between wakes the sleep rather than waiting out its end.
// A SIGHUP taken by the check drops the carrier: news, and no sleep. With
// no timeout it sleeps until something comes.
int SleepInPoll(struct pollfd* fds, int count, const struct timespec* timeout) {
  sigset_t previous;
  SignalGateClose(previous);
  uint64_t newsBefore = idleWatch.newsSeen;
  HostCheckSignals();
  const struct timespec noSleep {};
  if (idleWatch.newsSeen != newsBefore) timeout = &noSleep;
  int ready = SignalGateSleep(previous, fds, count, timeout);
  HostCheckSignals();
  return ready;
}

// Writes the console's and the lines' queues, then sleeps up to milliseconds
// (-1: until something comes) and takes in what arrived.
void WaitUpTo(int milliseconds) {
  HostConsoleWritePending();
  HostLinesFlush();
  WaitSource sources[maxWaitSources];
  struct pollfd fds[maxWaitSources];
  int count = CollectWaitSources(sources, fds);
  milliseconds = CappedMilliseconds(milliseconds);
  struct timespec timeout {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  int ready = SleepInPoll(fds, count, milliseconds < 0 ? nullptr : &timeout);
  bool keyboardReady = false;
  bool lineReady = false;
  for (int index = 0; ready > 0 && index < count; ++index) {
    if (fds[index].revents == 0) continue;
    switch (sources[index].kind) {
      case keyboardSource:
        keyboardReady = true;
        break;
      case lineSource:
        lineReady = true;
        break;
      case consoleSource:
        HostConsoleHungUp();
        NoteSomethingNew(idleWatch);
        break;
    }
  }
  HostKeyboardPoll(keyboardReady);
  HostLinesWaited(lineReady);
}

uint64_t SteadyNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * nanosecondsPerSecond +
         static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

// Only a key can change the answer of a look made again and again with
// nothing between, so the sleep has no end but the key (or a signal).
void HostIdleLook() {
  bool waiting = hostOperationCount == lastIdleLook + 1;
  lastIdleLook = hostOperationCount;
  if (waiting && !pc::KeyInBuffer()) WaitUpTo(-1);
}

void HostKeyWait() {
  if (!pc::KeyInBuffer()) WaitUpTo(-1);
}

// What the loop wrote goes out before the hint is weighed: a write may find
// the caller gone, which is news the loop has not seen yet.
void HostIdleUntil(uint32_t tick) {
  HostConsoleWritePending();
  HostLinesFlush();
  if (!IdleHint(idleWatch)) return;
  int milliseconds = HostMillisecondsToTick(tick);
  if (milliseconds > 0) WaitUpTo(milliseconds);
}

// A signal wakes the sleep before its time: one that ends the program ends it
// there; after anything else (a SIGHUP that dropped the carrier) the pause
// sleeps out what is left of it.
void HostPause(uint64_t microseconds) {
  HostConsoleWritePending();
  HostLinesFlush();
  uint64_t deadline = SteadyNanoseconds() + microseconds * 1000;
  for (uint64_t now = SteadyNanoseconds(); now < deadline; now = SteadyNanoseconds()) {
    uint64_t left = deadline - now;
    struct timespec timeout {
      static_cast<time_t>(left / nanosecondsPerSecond),
          static_cast<long>(left % nanosecondsPerSecond)
    };
    SleepInPoll(nullptr, 0, &timeout);
  }
}
