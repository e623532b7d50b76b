// The local console: the bytes the door writes to DOS's standard output, on
// the descriptor chosen at start. A terminal is shown what a PC's screen
// would show; a file or pipe gets the door's bytes as they are. Output is
// buffered and leaves in few writes: on a flush, before a wait, at the end.
#pragma once

#include <string_view>

// The console is fd from now on. Whether it is a terminal, and a UTF-8 one,
// is decided here.
void HostConsoleStart(int fd);

// The descriptor of the console; -1 before the start.
int HostConsoleFd();

// Queues bytes for the console; false when a write failed, this time or
// unreported before.
bool HostConsoleOut(std::string_view bytes);

// Writes what is queued; false when a write failed, this time or unreported
// before. What a failed write held is dropped.
bool HostConsoleFlush();

// Writes what is queued before a wait or the end; a failure is kept for the
// next HostConsoleOut or HostConsoleFlush to report.
void HostConsoleWritePending();

// Writes all of bytes to fd, going on after interruptions and partial
// writes; false on failure.
bool HostWriteAll(int fd, std::string_view bytes);
