// Preloaded into the built kelvo by the tests of the pause: the signal whose
// number SIGNAL_BEFORE_SLEEP gives is raised at the door's first timed sleep
// of a second or more, just before the sleep begins, as if the board's
// signal came in the instant between the door's last look at its pending end
// and that sleep, which no signal sent from outside can be timed to hit.
// How that sleep ended goes to standard error: "woken" when the signal cut it
// short, "slept out" when it ran its full time. ppoll() and nanosleep() are
// both taken, so the signal comes at the same point whichever the door
// sleeps in.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

bool raised = false;

// True when it raised the signal, for this sleep.
bool RaiseBeforeALongSleep(const struct timespec* timeout) {
  if (raised || timeout == nullptr || timeout->tv_sec < 1) return false;
  const char* number = getenv("SIGNAL_BEFORE_SLEEP");
  if (number == nullptr) return false;
  raised = true;
  raise(atoi(number));
  return true;
}

// result: the sleep's, 0 when it ran its time, -1 when a signal woke it.
int NoteHowItEnded(bool noted, int result) {
  if (!noted) return result;
  static const char woken[] = "signal_before_sleep: woken\n";
  static const char sleptOut[] = "signal_before_sleep: slept out\n";
  if (result == 0) {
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

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                     const sigset_t* mask) {
  using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  static Ppoll next = Next<Ppoll>("ppoll");
  bool noted = RaiseBeforeALongSleep(timeout);
  return NoteHowItEnded(noted, next(fds, count, timeout, mask));
}

extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left) {
  using Nanosleep = int (*)(const struct timespec*, struct timespec*);
  static Nanosleep next = Next<Nanosleep>("nanosleep");
  bool noted = RaiseBeforeALongSleep(wanted);
  return NoteHowItEnded(noted, next(wanted, left));
}
