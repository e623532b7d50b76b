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

// fd is open and was passed to the program by whoever started it: neither
// closed at the start (held on /dev/null since) nor one the door opened
// itself. Every descriptor the door opens (its files, the console, the
// keyboard, its connections) is opened close-on-exec, and none that came
// through exec can be: the flag keeps the record, and one fcntl() reads it.
bool HostFdInherited(int fd);
