// Ends come in three kinds. The door's own (DosExit, RunTimeError, a fatal
// report) and a return from main run the full end: the console's and the
// lines' queues out, the terminals and lines restored. A terminating signal
// is only noted by its handler and ends the program at the next platform
// operation or when a wait wakes, where the full end is safe to run; a second one while the first
// waits restores the terminals at once and dies, in case the program is stuck. A fault (SIGSEGV and
// the like) restores the terminals in the handler and is passed on to the handler that was there
// before (the sanitizers' in a sanitizer build), or to the default, which ends the program.
#include "platform/host/machine/host_run.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/host/console/host_console.h"
#include "platform/host/keyboard/host_keyboard.h"
#include "platform/host/line/host_line.h"
#include "platform/host/settings/console_wiring.h"
#include "platform/host/terminal/host_terminal_modes.h"

namespace {

enum SignalKind : uint8_t {
  endSignal,     // ends the program in order, at the next safe point
  hangupSignal,  // the caller hung up: the carrier drops (an end without a line)
  faultSignal,   // the program cannot go on: restore and pass it on
};

struct HandledSignal {
  int number;
  SignalKind kind;
};

constexpr HandledSignal handledSignalTable[] = {
    {SIGTERM, endSignal},  {SIGINT, endSignal},    {SIGHUP, hangupSignal},
    {SIGQUIT, endSignal},  {SIGSEGV, faultSignal}, {SIGBUS, faultSignal},
    {SIGFPE, faultSignal}, {SIGILL, faultSignal},  {SIGABRT, faultSignal},
};
constexpr int handledSignals = sizeof handledSignalTable / sizeof handledSignalTable[0];

struct sigaction previousActionTable[handledSignals];
bool started = false;
volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t hangupPending = 0;
bool hangupTaken = false;
bool hangupEnd = false;  // a SIGHUP came before any line was open

[[noreturn]] void DieBySignal(int number) {
  signal(number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(number);
  _exit(128 + number);  // the signal is ignored by default: end anyway
}

void OnSignal(int number) {
  for (int index = 0; index < handledSignals; ++index) {
    if (handledSignalTable[index].number != number) continue;
    switch (handledSignalTable[index].kind) {
      case endSignal:
        if (pendingSignal == 0) {
          pendingSignal = number;
          return;
        }
        RestoreTerminalModes();
        DieBySignal(number);
      case hangupSignal:
        hangupPending = 1;
        return;
      case faultSignal:
        RestoreTerminalModes();
        sigaction(number, &previousActionTable[index], nullptr);
        raise(number);  // delivered with the previous action on return
        return;
    }
  }
}

void InstallSignalHandlers() {
  signal(SIGPIPE, SIG_IGN);  // a console that went away is a failed write, not a death
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait wakes to act on the signal
  for (int index = 0; index < handledSignals; ++index) {
    const HandledSignal& row = handledSignalTable[index];
    struct sigaction& previous = previousActionTable[index];
    sigaction(row.number, nullptr, &previous);
    // A signal the parent ignores (nohup's SIGHUP) stays ignored.
    if (row.kind != faultSignal && previous.sa_handler == SIG_IGN) continue;
    sigaction(row.number, &action, nullptr);
  }
}

// What every end does, in order: the console's queue and the lines' out,
// then the modes back.
void EndSteps() {
  HostConsoleWritePending();
  HostLinesEnd();
  RestoreTerminalModes();
}

void EndOfMain() {
  EndSteps();
}

// SIGHUP is the caller hanging up. With a line open the door sees its
// carrier drop and ends through its own report. Before the door reaches its
// line (while the session is set up, a fatal report's pause included) there
// is no report to make: the program ends in order with exit code 0, as the
// door ends on a lost carrier, not by the signal, which would tell the board
// the door crashed.
void TakeHangup() {
  hangupTaken = true;
  if (HostLinesOpen()) {
    HostLinesHangUpSignalled();
  } else {
    hangupEnd = true;
  }
}

}  // namespace

void HostStart() {
  if (started) return;
  started = true;
  InstallSignalHandlers();
  atexit(EndOfMain);
  HostConsoleStartAsSet();
  HostKeyboardStart(HostKeyboardFdFromSettings());
  HostLinesStart();
}

void HostStartInspection() {
  started = true;
}

void HostCheckSignals() {
  if (hangupPending != 0 && !hangupTaken) TakeHangup();
  int number = pendingSignal;
  if (number == 0) {
    if (hangupEnd) HostEnd(0);
    return;
  }
  EndSteps();
  DieBySignal(number);
}

void HostEnd(int exitCode) {
  EndSteps();
  _exit(exitCode);
}
