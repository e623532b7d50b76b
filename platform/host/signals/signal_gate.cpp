// The ending signals held off from a look until the sleep that lets them in.
#include "platform/host/signals/signal_gate.h"

#include <errno.h>

namespace {

volatile sig_atomic_t endNoted = 0;

sigset_t& HeldOff() {
  static sigset_t set = [] {
    sigset_t none;
    sigemptyset(&none);
    return none;
  }();
  return set;
}

}  // namespace

void SignalGateAdd(int number) {
  sigaddset(&HeldOff(), number);
}

void SignalGateNoteEnd() {
  endNoted = 1;
}

bool SignalGateEndNoted() {
  return endNoted != 0;
}

void SignalGateClose(sigset_t& previous) {
  sigprocmask(SIG_BLOCK, &HeldOff(), &previous);
}

int SignalGateSleep(const sigset_t& previous, struct pollfd* fds, int count,
                    const struct timespec* timeout) {
  int ready = ppoll(fds, static_cast<nfds_t>(count), timeout, &previous);
  int sleepErrno = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = sleepErrno;
  return ready;
}
