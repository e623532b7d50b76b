// The host machine's start and every end of the program. The start wires
// the console, the keyboard and the lines as the settings say; every end,
// whatever its cause, writes what the console and the lines still hold and
// puts the terminals and lines back as they were found.
#pragma once

#include <signal.h>

#include "platform/host/console/host_console.h"
#include "platform/host/keyboard/host_keyboard.h"

// Once, before the first platform operation other than a DOS file operation
// takes effect; later calls return at once (inline: asked at every port
// write and tick reading).
extern bool hostStarted;
void HostStartNow();
inline void HostStart() {
  if (!hostStarted) HostStartNow();
}

// For a run that only looks at the node (kelvo --check): the host counts as
// started, with no signal handlers, no console and no keyboard, so that the
// door's own readers run on it without touching a terminal.
void HostStartSurvey();

// A terminating signal that arrived (SIGTERM, SIGINT, SIGQUIT, and every
// other whose default ends the process: SIGUSR1, SIGALRM, SIGXCPU, ...) ends
// the program here, in order, with that signal. SIGHUP drops the carrier of
// the open lines, or ends the program in order with exit code 0 when none is
// open. Every platform operation asks, so the question is three words here
// (the handler sets them) and HostTakeSignals the answer.
extern volatile sig_atomic_t hostPendingSignal;
extern volatile sig_atomic_t hostHangupPending;
extern bool hostHangupEnd;
void HostTakeSignals();
inline void HostCheckSignals() {
  if (hostHangupPending == 0 && hostPendingSignal == 0 && !hostHangupEnd) return;
  HostTakeSignals();
}

// The console's reader or the SysOp's terminal went away: a local session
// (no line open) ends in order with exit code 0, as on a hang-up; a call
// goes on without the console and the keyboard, the SysOp told once where
// the notes go. A full disk is no loss: that stays run-time error 101.
// Every platform operation asks, so the question is three words here and
// HostTakeLocalSideLoss the answer.
extern bool hostLocalSideTaken;
void HostTakeLocalSideLoss();
inline void HostCheckLocalSide() {
  if (hostLocalSideTaken) return;
  if (HostConsoleLostErrno() == 0 && !HostKeyboardLost()) return;
  HostTakeLocalSideLoss();
}

// Ends the program with exitCode.
[[noreturn]] void HostEnd(int exitCode);
