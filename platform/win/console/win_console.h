// The local console on Windows: the bytes the door writes to DOS's standard
// output. A console window is shown what a PC's screen would show, through
// its virtual-terminal mode and in UTF-16, so its code page is never
// changed; a file or pipe gets the door's bytes as they are. Output is
// buffered and leaves in few writes: on a flush, before a wait, at the end.
#pragma once

#include <string>
#include <string_view>

// KELVO_CONSOLE as on Linux: unset, standard output; "none", nowhere; a
// path (utf8:PATH for a UTF-8 mirror), a file appended to, opened when first
// used. A setting that cannot be used ends the program with its report.
void WinConsoleStart();
void WinConsoleOpenWhenUsed();

// Queues bytes; false when a write failed, this time or unreported before.
bool WinConsoleOut(std::string_view bytes);
// Writes what is queued; false when a write failed, this time or before.
bool WinConsoleFlush();
// Writes what is queued before a wait or the end; a failure is kept for the
// next WinConsoleOut or WinConsoleFlush to report.
void WinConsoleWritePending();

// A line for the SysOp at an end, on a line of its own; on standard error
// where there is no console.
void WinConsoleNote(std::string_view line);

// The console is standard error's handle too: a report need go once.
bool WinConsoleIsStandardError();

// Every end: a console window is left on a fresh line in its own colours
// and mode; then what is queued is written.
void WinConsoleEnd();

// Where the console would be on a milestone, for kelvo --check: a
// description, or false with the message the door would give. Nothing is
// created or written.
bool WinConsoleProbe(std::string& description, std::string& failure);

// Writes all of bytes to handle as they are; false when a write failed.
bool WinWriteAll(void* handle, std::string_view bytes);
