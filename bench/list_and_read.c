/* The floor for a case-insensitive lookup: a static C program that makes one
 * pass over the current directory, as any lookup regardless of case must when
 * the name is not there as written, and then opens and reads door.sys and
 * zakelvo.cfg. Built -O2 -static by bench/run.sh; bench/lookup.sh sets its
 * growth with the directory beside kelvo's. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "read_whole.h"

static char block[32768];

int main(void) {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 1;
  while (getdents64(fd, block, sizeof block) > 0) {
  }
  close(fd);
  ReadWhole("door.sys");
  ReadWhole("zakelvo.cfg");
  return 0;
}
