#include "platform/host/idle_wait.h"

#include <poll.h>

#include "platform/host/host_line.h"

namespace host {

namespace {

constexpr int maxWaitFds = 9;  // two per COM port and the keyboard

}  // namespace

void IdleWait(int keyboardFd, uint64_t timeoutUs) {
  FlushHostLines();
  struct pollfd fds[maxWaitFds];
  int count = HostLinePollFds(fds, maxWaitFds - 1);
  if (keyboardFd >= 0) fds[count++] = {keyboardFd, POLLIN, 0};
  // Rounded up, so the sleep ends after the tick has changed, not just before.
  int timeoutMs = static_cast<int>(timeoutUs / 1000 + 1);
  poll(fds, static_cast<nfds_t>(count), timeoutMs);
}

}  // namespace host
