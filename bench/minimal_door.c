/* The floor for a milestone call: a static C door that does what kelvo's
 * milestone call does at the least. It reads DOOR.SYS, ZAKELVO.CFG and
 * SFDoors.Dat whole, opens the line KELVO_COM1 names (a path, or fd:N for a
 * descriptor it was given), puts a terminal line in raw mode, writes a screen
 * of BYTES bytes (the argument: the door's screen's size) ending in "Any key
 * to continue. " in one write, waits up to 120 s for a key, writes CR LF and
 * exits 0. Built -O2 -static by bench/run.sh; bench/call.sh measures kelvo's
 * milestone call against it. */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "read_whole.h"

static char screen[65536];

static int OpenLine(void) {
  const char* com = getenv("KELVO_COM1");
  if (com == NULL) _exit(1);
  if (strncmp(com, "fd:", 3) == 0) return atoi(com + 3);
  int fd = open(com, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) _exit(1);
  struct termios t;
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  return fd;
}

int main(int argc, char** argv) {
  static const char prompt[] = "Any key to continue. ";
  size_t bytes = argc > 1 ? (size_t)atoi(argv[1]) : 0;
  if (bytes < sizeof prompt - 1 || bytes > sizeof screen) bytes = sizeof prompt - 1;
  ReadWhole("DOOR.SYS");
  ReadWhole("ZAKELVO.CFG");
  ReadWhole("SFDoors.Dat");
  int line = OpenLine();
  memset(screen, '=', bytes);
  memcpy(screen + bytes - (sizeof prompt - 1), prompt, sizeof prompt - 1);
  if (write(line, screen, bytes) != (ssize_t)bytes) return 1;
  struct pollfd wait = {line, POLLIN, 0};
  char key;
  if (poll(&wait, 1, 120000) != 1 || read(line, &key, 1) != 1) return 1;
  if (write(line, "\r\n", 2) != 2) return 1;
  return 0;
}
