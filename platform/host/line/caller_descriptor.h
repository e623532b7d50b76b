// Whether a descriptor is one of the callers' lines behind the COM ports, so
// that what is written to it reaches a caller: the console, the keyboard and
// a note on standard error keep off such a descriptor.
#pragma once

#include "platform/host/settings/plain/machine_settings.h"

// fd is one of the lines the settings wire (a door32 line as DOOR32.SYS names
// it), compared by the file it names, so that a duplicate counts too.
bool FdIsACallersLine(const HostSettings& settings, int fd);
