// Where the local console and the SysOp's keyboard are, as the settings say:
// the descriptors that HostStart gives them. A path that cannot be opened
// ends the program before anything is drawn, with the setting named.
#pragma once

#include <string>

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

// A line, console or keyboard that cannot be opened, or a setting that cannot
// be understood ("KELVO_COM2=/dev/ttyS9: No such file or directory"): on
// standard error, which boards log, and on the local console, once where the
// two are the same.
void HostReportSettingFailure(const std::string& text);

// What the console and the keyboard would be on a milestone, for kelvo
// --check: a description, or false with the message the door would give.
// Nothing is created, nothing written, no mode changed.
bool HostConsoleProbe(std::string& description, std::string& failure);
bool HostKeyboardProbe(std::string& description, std::string& failure);
