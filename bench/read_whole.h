/* Reads a file whole and closes it, or exits 1 when it cannot be opened: the
 * reference programs' file work, the least a door's reads can cost. */
#pragma once
#include <fcntl.h>
#include <unistd.h>

static void ReadWhole(const char* name) {
  static char buffer[4096];
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) _exit(1);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}
