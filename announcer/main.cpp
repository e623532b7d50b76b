// Kelvo: the log-on milestone announcer, started by the BBS on every log-on.
#include "announcer/announcer.h"

int main() {
  RunAnnouncer();
  return 0;
}
