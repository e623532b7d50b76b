// Where the local console and the SysOp's keyboard are, as the settings say:
// the descriptors that HostStart gives them. A path that cannot be opened
// ends the program before anything is drawn, with the setting named.
#pragma once

// KELVO_CONSOLE: a file (appended to), a FIFO (nowhere while no one reads
// it), a terminal, or "none"; unset, standard output unless that is a
// caller's line. Starts the console on standard output or nowhere at once; a
// path is opened by HostConsoleOpenWhenUsed, so that a call without a
// milestone, which writes nothing, opens nothing.
void HostConsoleStartAsSet();

// Before every console write: opens the console's path the first time.
void HostConsoleOpenWhenUsed();

// KELVO_KEYBOARD: a terminal, or "none"; unset, standard input when it is a
// terminal and not a caller's line. -1: there is no keyboard.
int HostKeyboardFdFromSettings();
