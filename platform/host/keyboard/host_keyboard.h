// The SysOp's keyboard: a terminal whose keys the BIOS keyboard interrupt
// puts into the PC's keyboard buffer.
#pragma once

// Takes fd as the keyboard if it is a terminal of which this program is in
// the foreground, and switches it to pass keys through; otherwise there is
// no keyboard.
void HostKeyboardStart(int fd);

// The keyboard's descriptor, for a wait; -1 when there is none.
int HostKeyboardFd();

// Takes what the keyboard has sent, without waiting, and pushes its keys to
// the BIOS buffer; decides on a lone ESC whose pause is over. Looks at the
// terminal at most once a millisecond unless told that it has input.
void HostKeyboardPoll(bool inputReady);

// The keyboard's terminal went away under the door (it hung up, or reads
// end): the door has no keyboard from then on. A word, not a call: every
// platform operation looks at it.
extern bool hostKeyboardLost;
inline bool HostKeyboardLost() {
  return hostKeyboardLost;
}

// Whether the keyboard's terminal has hung up, looked at now: a SIGHUP may be
// the SysOp's terminal closing rather than the caller hanging up.
bool HostKeyboardHungUp();

// No keyboard from now on.
void HostKeyboardDrop();

// Milliseconds until a held ESC or sequence is decided on; -1 for none.
int HostKeyboardPauseLeftMs();
