// Kelvo: the log-on milestone announcer, started by the BBS on every log-on.
// The command line is read for the sysop's three options alone, and a
// mistyped one noted. The entry is a room of its own, above both the door
// (announcer/) and the sysop's options (companions/check/), which it chooses
// between: so its one include of a companion runs downward, and nothing of
// announcer/ itself reaches up.
#include "announcer/announcer.h"
#include "companions/check/sysop_options.h"

int main(int argc, char** argv) {
  if (argc == 2 && IsSysopOption(argv[1])) return RunSysopOption(argv[1]);
  NoteMistypedOption(argc, argv);
  RunAnnouncer();
  return 0;
}
