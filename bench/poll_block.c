/* The floor for waiting doors: a program that waits as an event-driven
 * server does, blocked in poll() with no timeout, never woken, until an
 * alarm after the given number of seconds ends the wait. */
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

static void OnAlarm(int number) {
  (void)number;
}

int main(int argc, char** argv) {
  struct sigaction action = {0};
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, NULL);
  alarm(argc > 1 ? (unsigned)atoi(argv[1]) : 1);
  poll(NULL, 0, -1);
  return 0;
}
