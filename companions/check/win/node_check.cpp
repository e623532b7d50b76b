// kelvo --check on Windows: not there yet. The Linux check reads the node
// through the Linux host's line and console wiring, which the Windows
// machine does not share; until it has its own, the option says so rather
// than answer for a node it has not read.
#include "companions/check/node_check.h"

#include <cstdio>

int CheckNode() {
  std::fputs(
      "problem: kelvo --check is not available in the Windows build yet; run the node's\n"
      "problem: door line and watch the console, or check the node with the Linux kelvo\n",
      stdout);
  std::fflush(stdout);
  return 1;
}
