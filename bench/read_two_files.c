/* The floor for a door's no-milestone call: a static C program that opens and
 * reads DOOR.SYS and ZAKELVO.CFG in the current directory and exits 0. Built
 * -O2 -static by bench/run.sh; kelvo's start-up is measured against it. */
#include "read_whole.h"

int main(void) {
  ReadWhole("DOOR.SYS");
  ReadWhole("ZAKELVO.CFG");
  return 0;
}
