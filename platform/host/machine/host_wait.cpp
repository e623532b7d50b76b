// The door's waits are busy polls, as on a PC. The host tells a wait from a
// look by what comes between: a look for a key that finds none, made again
// by the very next platform operation, is a loop that does nothing but wait.
// The wait's descriptors come from a small table of sources, each with its
// kind: the keyboard and the callers' lines join the same poll(). A door that
// reads the tick count it read last time with nothing new since is waiting
// too, for the clock.
#include "platform/host/machine/host_wait.h"

#include <poll.h>

#include "platform/host/clock/host_clock.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/host_console.h"
#include "platform/host/keyboard/host_keyboard.h"
#include "platform/host/line/host_line.h"
#include "platform/pc/devices.h"

namespace {

enum WaitSourceKind : uint8_t { keyboardSource, lineSource };

struct WaitSource {
  int fd;
  WaitSourceKind kind;
};

constexpr int maxWaitSources = 9;  // the keyboard and two descriptors per COM port

uint64_t operationCount = 0;
uint64_t lastIdleLook = 0;  // the operation of the last look that found nothing

int CollectWaitSources(WaitSource sources[maxWaitSources], struct pollfd fds[maxWaitSources]) {
  int count = 0;
  if (HostKeyboardFd() >= 0) {
    sources[count] = WaitSource{HostKeyboardFd(), keyboardSource};
    fds[count++] = {HostKeyboardFd(), POLLIN, 0};
  }
  int lineFds = HostLinesPollFds(fds + count, maxWaitSources - count);
  for (int index = count; index < count + lineFds; ++index) {
    sources[index] = WaitSource{fds[index].fd, lineSource};
  }
  return count + lineFds;
}

int WaitMilliseconds() {
  int milliseconds = HostMillisecondsToNextTick();
  int pause = HostKeyboardPauseLeftMs();
  if (pause >= 0 && pause < milliseconds) milliseconds = pause;
  return milliseconds;
}

}  // namespace

void HostWaitForInput() {
  HostConsoleWritePending();
  HostLinesFlush();
  WaitSource sources[maxWaitSources];
  struct pollfd fds[maxWaitSources];
  int count = CollectWaitSources(sources, fds);
  int ready = poll(fds, static_cast<nfds_t>(count), WaitMilliseconds());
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
    }
  }
  HostKeyboardPoll(keyboardReady);
  HostLinesWaited(lineReady);
}

void HostCountOperation() {
  ++operationCount;
}

void HostIdleLook() {
  bool waiting = operationCount == lastIdleLook + 1;
  lastIdleLook = operationCount;
  if (waiting) HostWaitForInput();
}

uint32_t HostWaitingTicks() {
  uint32_t ticks = HostTicks();
  if (!IdleTickRead(idleWatch, ticks) || pc::KeyWaiting()) return ticks;
  HostWaitForInput();
  ticks = HostTicks();
  idleWatch.lastTick = ticks;
  return ticks;
}
