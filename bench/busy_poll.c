/* The reference for a waiting door: the wait as the original design does it,
 * a busy poll that reads the clock and looks for a byte on its standard
 * input without ever sleeping, for the given number of seconds. */
#include <poll.h>
#include <stdlib.h>
#include <time.h>

static double NowSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 1;
  double end = NowSeconds() + seconds;
  struct pollfd input = {0, POLLIN, 0};
  while (NowSeconds() < end) {
    if (poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP))) input.fd = -1;
  }
  return 0;
}
