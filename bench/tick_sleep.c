/* The floor for a waiting door: a program that does nothing but sleep in
 * poll() until the PC's next timer tick (1,193,182 / 65,536 a second) and
 * read the clock, for the given number of seconds. */
#include <poll.h>
#include <stdlib.h>
#include <time.h>

static double NowSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  const double tickSeconds = 65536.0 / 1193182.0;
  double end = NowSeconds() + (argc > 1 ? atof(argv[1]) : 1);
  for (double now = NowSeconds(); now < end; now = NowSeconds()) {
    double next = ((long long)(now / tickSeconds) + 1) * tickSeconds;
    poll(NULL, 0, (int)((next - now) * 1000) + 1);
  }
  return 0;
}
