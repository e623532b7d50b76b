// The host machine's start and every end of the program. The start wires
// the console and the keyboard; every end, whatever its cause, writes what
// the console still holds and puts the terminals back as they were found.
#pragma once

// Once, before the first platform operation takes effect; later calls return
// at once.
void HostStart();

// A terminating signal that arrived (SIGTERM, SIGINT, SIGHUP, SIGQUIT) ends
// the program here, in order, with that signal.
void HostCheckSignals();

// Ends the program with exitCode.
[[noreturn]] void HostEnd(int exitCode);
