// The three options a sysop may give kelvo by hand: --check, --version and
// --help. A board starts the door without them; every other command line is
// the door's, which reads none.
#pragma once

bool IsSysopOption(const char* argument);

// A first argument beginning with "-" that is not run as an option: a note
// on standard error naming kelvo --help, unless standard error is a
// caller's line. The door then runs as it would without it.
void NoteMistypedOption(int argc, char** argv);

// Runs the option; its exit status.
int RunSysopOption(const char* argument);
