// Placeholder until the terminal is built: the kit's setup, then the end.
#include "announcer/milestone_screen.h"

#include "doorkit/setup/init_door.h"
#include "platform/platform.h"

void ShowMilestoneScreen() {
  InitDoor("BBSNOTES.DOC", "", "KELVOERR.LOG", "Kelvo", "0.0", SwitchCharSet{});
  DosExit(0);
}
