// The SysOp's keyboard on Windows: the console's key events, which carry
// the PC's own scan codes, put into the PC's keyboard buffer as the BIOS's
// classic read (interrupt 16h, function 00h) gives them.
#pragma once

#include <string>

// KELVO_KEYBOARD as on Linux: unset, the console's input when standard input
// is one; "none", no keyboard. A path is refused with its report. The
// console's input mode is set to pass every key through, Ctrl-C included.
void WinKeyboardStart();

// The console's input handle, for a wait; nullptr when there is no keyboard.
void* WinKeyboardHandle();

// Takes the key events the console holds, without waiting, and pushes their
// keys to the BIOS buffer. Looks at the console at most once a millisecond
// unless told that it has input.
void WinKeyboardPoll(bool inputReady);

// Where the SysOp's keys would come from, for kelvo --check: a description,
// or false with the message the door would give.
bool WinKeyboardProbe(std::string& description, std::string& failure);

// Every end: the console's input mode as it was found.
void WinKeyboardEnd();
