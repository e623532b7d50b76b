// The machine's settings, read from the environment once: nothing else in
// the program reads a KELVO_ variable.
#pragma once

#include "platform/host/settings/plain/machine_settings.h"

// Read on the first call; the same record afterwards.
const HostSettings& ReadHostSettings();

// fd (0, 1 or 2) was closed when the program started: it is held on
// /dev/null since, before anything else was opened, so that no file the door
// opens takes its number.
bool HostFdClosedAtStart(int fd);
