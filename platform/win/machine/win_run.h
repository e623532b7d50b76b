// The Windows machine's start and every end of the program. The start wires
// the console, the keyboard and the lines as the settings say and takes the
// console's control events; every end, whatever its cause, writes what the
// console and the lines still hold and puts the console's modes and the
// board's socket back as they were found.
#pragma once

// Once, before the first platform operation other than a DOS file operation
// takes effect; later calls return at once.
void WinStart();

// For kelvo --check: the machine counts as started, with no control
// handler, console or keyboard, and Winsock is up for the lines' probes.
void WinStartSurvey();

// Set while a control event asks for the end, for a wait to sleep on.
void* WinStopEvent();

// A control event that came ends the program here, in order: Ctrl-C with
// exit code 130 and Ctrl-Break with 131, as SIGINT ends the Linux door; the
// console closed, a log-off or a shutdown with 0, as a hang-up does.
void WinCheckEvents();

// Ends the program with exitCode.
[[noreturn]] void WinEnd(int exitCode);
