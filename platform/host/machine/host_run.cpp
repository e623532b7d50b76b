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
#include "platform/host/machine/console_wiring.h"
#include "platform/host/signals/signal_gate.h"
#include "platform/host/terminal/host_terminal_modes.h"
#include "platform/platform.h"

bool hostStarted = false;
bool hostLocalSideTaken = false;
volatile sig_atomic_t hostPendingSignal = 0;
volatile sig_atomic_t hostHangupPending = 0;
bool hostHangupEnd = false;  // a SIGHUP came before any line was open

namespace {

enum SignalKind : uint8_t {
  endSignal,     // ends the program in order, at the next safe point
  hangupSignal,  // the caller hung up: the carrier drops (an end without a line)
  faultSignal,   // the program cannot go on: restore and pass it on
  ignoredSignal  // never ends the program
};

struct HandledSignal {
  int number;
  SignalKind kind;
};

// Every signal whose default ends the process is here, so that no end leaves
// a terminal passing bytes through: the board's requests to stop and the
// timers' and limits' signals end in order like SIGTERM; the real-time ones
// (not in the table, numbered at run time) too. SIGPIPE is a write to a
// console or line that went away, and SIGXFSZ a file grown past the board's
// ulimit -f: both are ignored, so that the write fails and the door reports
// it (EFBIG is a full disk).
constexpr HandledSignal handledSignalTable[] = {
    {SIGTERM, endSignal},     {SIGINT, endSignal},    {SIGQUIT, endSignal},
    {SIGUSR1, endSignal},     {SIGUSR2, endSignal},   {SIGALRM, endSignal},
    {SIGVTALRM, endSignal},   {SIGPROF, endSignal},   {SIGPOLL, endSignal},
    {SIGXCPU, endSignal},     {SIGPWR, endSignal},
#ifdef SIGSTKFLT
    {SIGSTKFLT, endSignal},
#endif
    {SIGHUP, hangupSignal},   {SIGSEGV, faultSignal}, {SIGBUS, faultSignal},
    {SIGFPE, faultSignal},    {SIGILL, faultSignal},  {SIGABRT, faultSignal},
    {SIGSYS, faultSignal},    {SIGTRAP, faultSignal}, {SIGPIPE, ignoredSignal},
    {SIGXFSZ, ignoredSignal},
};

bool KindOf(int number, SignalKind& kind) {
  for (const HandledSignal& row : handledSignalTable) {
    if (row.number != number) continue;
    kind = row.kind;
    return true;
  }
  if (number < SIGRTMIN || number > SIGRTMAX) return false;
  kind = endSignal;
  return true;
}

struct sigaction previousActionTable[NSIG];  // by signal number
volatile sig_atomic_t hangupFromKernel = 0;  // the last SIGHUP: a terminal's hang-up
bool hangupTaken = false;

[[noreturn]] void DieBySignal(int number) {
  signal(number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(number);
  _exit(128 + number);  // the signal is ignored by default: end anyway
}

void OnSignal(int number, siginfo_t* info, void*) {
  SignalKind kind = ignoredSignal;
  if (!KindOf(number, kind)) return;
  switch (kind) {
    case endSignal:
      if (hostPendingSignal == 0) {
        hostPendingSignal = number;
        HostConsoleEndRequested();
        SignalGateNoteEnd();
        return;
      }
      RestoreTerminalModes();
      DieBySignal(number);
    case hangupSignal:
      hangupFromKernel = info != nullptr && info->si_code == SI_KERNEL;
      hostHangupPending = 1;
      HostConsoleEndRequested();
      SignalGateNoteEnd();
      return;
    case faultSignal:
      RestoreTerminalModes();
      sigaction(number, &previousActionTable[number], nullptr);
      raise(number);  // delivered with the previous action on return
      return;
    case ignoredSignal:
      return;
  }
}

// One call a signal installs the handler and gives the action before it. A
// signal the parent ignores (nohup's SIGHUP) stays ignored: its action goes
// back, and since every signal is held off meanwhile, one that came in
// between is dropped as ignored, never handled.
void InstallSignalHandlers() {
  struct sigaction action = {};
  action.sa_sigaction = OnSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a wait wakes to act on the signal
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int number = 1; number < NSIG; ++number) {
    SignalKind kind = ignoredSignal;
    if (!KindOf(number, kind)) continue;
    if (kind == ignoredSignal) {
      signal(number, SIG_IGN);
      continue;
    }
    struct sigaction& previous = previousActionTable[number];
    if (sigaction(number, &action, &previous) != 0) continue;
    if (kind != faultSignal && previous.sa_handler == SIG_IGN) {
      sigaction(number, &previous, nullptr);
      continue;
    }
    // The waits hold off the signals whose handler asks for the end.
    if (kind != faultSignal) SignalGateAdd(number);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// What every end does, in order: the notes for the SysOp, the console's
// queue and the lines' out, then the modes back.
void EndSteps() {
  HostLinesNoteTelnet();
  HostConsoleEnd();
  HostLinesEnd();
  RestoreTerminalModes();
}

// A return from main: the console's last bytes, not yet written, may fail too.
void EndOfMain() {
  if (!HostConsoleFlush()) RunTimeError(dosWriteFault);
  EndSteps();
}

// SIGHUP is the caller hanging up. With a line open the door sees its
// carrier drop and ends through its own report. Before the door reaches its
// line (while the session is set up, a fatal report's pause included) there
// is no report to make: the program ends in order with exit code 0, as the
// door ends on a lost carrier, not by the signal, which would tell the board
// the door crashed.
//
// The SysOp's terminal closing (a window closed, a tmux pane killed) hangs up
// the door's controlling terminal, and the kernel sends SIGHUP too: with the
// keyboard's or the console's terminal hung up, the signal is that loss, not
// the caller's. The kernel's signal and the terminal's hang-up come at once,
// so the door may have seen the loss first and taken it: a SIGHUP the kernel
// sent after that is still the SysOp's terminal, and the caller's own line
// tells of its hang-up itself. A SIGHUP from a process (the board's) once the
// loss is taken is the caller's again.
void TakeHangup() {
  bool localHungUp = HostKeyboardHungUp() || HostConsoleHangUpSeen();
  if ((!hostLocalSideTaken && localHungUp) || (hostLocalSideTaken && hangupFromKernel != 0)) {
    hostHangupPending = 0;
    HostCheckLocalSide();
    return;
  }
  hangupTaken = true;
  if (HostLinesOpen()) {
    HostLinesHangUpSignalled();
  } else {
    hostHangupEnd = true;
  }
}

}  // namespace

void HostStartNow() {
  hostStarted = true;
  InstallSignalHandlers();
  atexit(EndOfMain);
  HostConsoleStartAsSet();
  HostKeyboardStart(HostKeyboardFdFromSettings());
  HostLinesStart();
}

void HostStartSurvey() {
  hostStarted = true;
}

void HostTakeLocalSideLoss() {
  int consoleErrno = HostConsoleLostErrno();
  hostLocalSideTaken = true;
  bool callGoesOn = HostLinesOpen();
  HostConsoleDrop(StderrIsLine());
  HostKeyboardDrop();
  HostConsoleNote(LocalSideLostNote(consoleErrno, callGoesOn));
  if (!callGoesOn) HostEnd(0);
}

void HostTakeSignals() {
  if (hostHangupPending != 0 && !hangupTaken) TakeHangup();
  int number = hostPendingSignal;
  if (number == 0) {
    if (!hostHangupEnd) return;
    if (!HostConsoleFlush()) RunTimeError(dosWriteFault);
    HostEnd(0);
  }
  EndSteps();
  DieBySignal(number);
}

void HostEnd(int exitCode) {
  EndSteps();
  _exit(exitCode);
}
