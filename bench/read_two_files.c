/* The floor for a door's no-milestone call: a static C program that opens and
 * reads DOOR.SYS and ZAKELVO.CFG in the current directory and exits 0. Built
 * -O2 -static by bench/run.sh; kelvo's start-up is measured against it. */
#include <fcntl.h>
#include <unistd.h>

static char buffer[4096];

static void ReadWhole(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) _exit(1);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

int main(void) {
  ReadWhole("DOOR.SYS");
  ReadWhole("ZAKELVO.CFG");
  return 0;
}
