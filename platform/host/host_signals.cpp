#include "platform/host/host_signals.h"

#include <signal.h>
#include <string.h>

namespace host {

namespace {

volatile sig_atomic_t hangupSignalled = 0;
volatile sig_atomic_t endSignal = 0;

void OnHangup(int) {
  hangupSignalled = 1;
}

void OnEnd(int signal) {
  endSignal = signal;
}

// No SA_RESTART: a signal ends an idle sleep at once.
void Catch(int signal, void (*handler)(int)) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallHostSignals() {
  Catch(SIGHUP, OnHangup);
  Catch(SIGTERM, OnEnd);
  Catch(SIGINT, OnEnd);
  Catch(SIGPIPE, SIG_IGN);
  // A door started in the background of its terminal still sets the line's
  // and the keyboard's modes instead of being stopped.
  Catch(SIGTTOU, SIG_IGN);
}

bool HangupSignalled() {
  return hangupSignalled != 0;
}

int EndSignal() {
  return endSignal;
}

}  // namespace host
