/* A floor for the no-milestone call that does the C library's own work as
 * well: a static C program that reads DOOR.SYS and ZAKELVO.CFG in the current
 * directory line by line through stdio and takes line 16 as a number. Under
 * an emulator, where each piece of code costs its translation the first time
 * it runs, it shows what the library's code weighs beside read_two_files.c,
 * which makes system calls only. Built -O2 -static by bench/run.sh. */
#include <stdio.h>
#include <stdlib.h>

static long ReadLines(const char* name, int wanted) {
  FILE* file = fopen(name, "r");
  if (file == NULL) exit(1);
  char line[256];
  long value = 0;
  for (int n = 1; fgets(line, sizeof line, file) != NULL; ++n) {
    if (n == wanted) value = strtol(line, NULL, 10);
  }
  fclose(file);
  return value;
}

int main(void) {
  long count = ReadLines("DOOR.SYS", 16);
  long minor = ReadLines("ZAKELVO.CFG", 1);
  return count < 0 || minor < 0 ? 2 : 0; /* the values are used, so read */
}
