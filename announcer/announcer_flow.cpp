// Placeholder flow until the milestone decision is built.
#include "announcer/announcer.h"

AnnouncerState announcer;

void RunAnnouncer() {}
