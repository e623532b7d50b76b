// The door's waits are busy polls, as on a PC. The host tells a wait from a
// look by what comes between: a look for a key that finds none, made again
// by the very next platform operation, is a loop that does nothing but wait.
// The wait's descriptors come from a small table of sources, each with its
// kind, so that more inputs (the callers' lines) join the same poll().
#include "platform/host/host_wait.h"

#include <poll.h>

#include "platform/host/host_clock.h"
#include "platform/host/host_console.h"
#include "platform/host/host_keyboard.h"

namespace {

enum WaitSourceKind : uint8_t { keyboardSource };

struct WaitSource {
  int fd;
  WaitSourceKind kind;
};

constexpr int maxWaitSources = 8;

uint64_t operationCount = 0;
uint64_t lastIdleLook = 0;  // the operation of the last look that found nothing

int CollectWaitSources(WaitSource sources[maxWaitSources]) {
  int count = 0;
  if (HostKeyboardFd() >= 0) sources[count++] = WaitSource{HostKeyboardFd(), keyboardSource};
  return count;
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
  WaitSource sources[maxWaitSources];
  struct pollfd fds[maxWaitSources];
  int count = CollectWaitSources(sources);
  for (int index = 0; index < count; ++index) fds[index] = {sources[index].fd, POLLIN, 0};
  int ready = poll(fds, static_cast<nfds_t>(count), WaitMilliseconds());
  bool keyboardReady = false;
  for (int index = 0; ready > 0 && index < count; ++index) {
    if (fds[index].revents == 0) continue;
    switch (sources[index].kind) {
      case keyboardSource:
        keyboardReady = true;
        break;
    }
  }
  HostKeyboardPoll(keyboardReady);
}

void HostCountOperation() {
  ++operationCount;
}

void HostIdleLook() {
  bool waiting = operationCount == lastIdleLook + 1;
  lastIdleLook = operationCount;
  if (waiting) HostWaitForInput();
}
