// The three options a sysop may give kelvo by hand: --check, --version and
// --help. A board starts the door without them; every other command line is
// the door's, which reads none.
#pragma once

bool IsSysopOption(const char* argument);

// Runs the option; its exit status.
int RunSysopOption(const char* argument);
