// Preloaded into the built kelvo by the tests of the signal that comes just
// before a sleep, in the instant between the door's last look at its pending
// end and the sleep, which no signal sent from outside can be timed to hit.
// The number SIGNAL_BEFORE_SLEEP gives is raised at the door's first timed
// sleep of a second or more (the fatal report's pause); the number
// SIGNAL_BEFORE_WRITE_WAIT gives, at its first wait with no time limit for
// room to write (a console whose reader stalled). How that sleep ended goes
// to standard error: "woken" when the signal cut it short, "slept out" when
// it ran its full time or the descriptor took more. poll(), ppoll() and
// nanosleep() are all taken, so the signal comes at the same point whichever
// the door sleeps in.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

bool raised = false;

// True when it raised the signal that variable names, for this sleep.
bool RaiseOnce(const char* variable) {
  const char* number = getenv(variable);
  if (raised || number == nullptr) return false;
  raised = true;
  raise(atoi(number));
  return true;
}

bool RaiseBeforeALongSleep(const struct timespec* timeout) {
  if (timeout == nullptr || timeout->tv_sec < 1) return false;
  return RaiseOnce("SIGNAL_BEFORE_SLEEP");
}

bool RaiseBeforeAWriteWait(const struct pollfd* fds, nfds_t count, bool timed) {
  if (timed || count != 1 || (fds[0].events & POLLOUT) == 0) return false;
  return RaiseOnce("SIGNAL_BEFORE_WRITE_WAIT");
}

// result: the sleep's, -1 when a signal woke it.
int NoteHowItEnded(bool noted, int result) {
  if (!noted) return result;
  static const char woken[] = "signal_before_sleep: woken\n";
  static const char sleptOut[] = "signal_before_sleep: slept out\n";
  if (result >= 0) {
    write(STDERR_FILENO, sleptOut, sizeof sleptOut - 1);
  } else {
    write(STDERR_FILENO, woken, sizeof woken - 1);
  }
  return result;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
  using Poll = int (*)(struct pollfd*, nfds_t, int);
  static Poll next = Next<Poll>("poll");
  bool noted = RaiseBeforeAWriteWait(fds, count, timeoutMs >= 0);
  return NoteHowItEnded(noted, next(fds, count, timeoutMs));
}

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                     const sigset_t* mask) {
  using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  static Ppoll next = Next<Ppoll>("ppoll");
  bool noted =
      RaiseBeforeALongSleep(timeout) || RaiseBeforeAWriteWait(fds, count, timeout != nullptr);
  return NoteHowItEnded(noted, next(fds, count, timeout, mask));
}

extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left) {
  using Nanosleep = int (*)(const struct timespec*, struct timespec*);
  static Nanosleep next = Next<Nanosleep>("nanosleep");
  bool noted = RaiseBeforeALongSleep(wanted);
  return NoteHowItEnded(noted, next(wanted, left));
}
