// Where the local console and the SysOp's keyboard are, as the settings say
// and as the callers' lines allow: the descriptors that HostStart gives them,
// and what kelvo --check says of them. A path that cannot be opened ends the
// program before anything is drawn, with the setting named.
#pragma once

#include <string>

// KELVO_CONSOLE: a file (appended to), a FIFO (nowhere while no one reads
// it), a terminal, or "none"; unset, standard output unless that is a
// caller's line. Starts the console on standard output or nowhere at once; a
// path is opened by HostConsoleOpenWhenUsed (settings/console_path.h), so
// that a call without a milestone, which writes nothing, opens nothing.
void HostConsoleStartAsSet();

// KELVO_KEYBOARD: a terminal, or "none"; unset, standard input when it is a
// terminal and not a caller's line. -1: there is no keyboard.
int HostKeyboardFdFromSettings();

// The note for the SysOp when the console's reader or the keyboard's
// terminal went away (consoleErrno 0: the keyboard alone), naming the
// setting or the standard descriptor, and what becomes of the call.
std::string LocalSideLostNote(int consoleErrno, bool callGoesOn);

// Whether standard error is one of the callers' lines, where no note goes.
bool StderrIsLine();

// What the console and the keyboard would be on a milestone, for kelvo
// --check: a description, or false with the message the door would give.
// Nothing is created, nothing written, no mode changed.
bool HostConsoleProbe(std::string& description, std::string& failure);
bool HostKeyboardProbe(std::string& description, std::string& failure);
