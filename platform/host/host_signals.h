// The signals a board sends a door: SIGHUP when the caller hangs up (the
// door sees its carrier drop), SIGTERM a few seconds later, SIGINT from a
// sysop. SIGPIPE never kills the door: a write to a vanished caller is a
// lost carrier, seen where the write fails.
#pragma once

namespace host {

void InstallHostSignals();

// SIGHUP has come: the caller has hung up.
bool HangupSignalled();
// SIGTERM or SIGINT has come: its number, else 0. The door then ends at once.
int EndSignal();

}  // namespace host
