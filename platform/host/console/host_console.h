// The local console: the bytes the door writes to DOS's standard output, on
// the descriptor chosen at start. A terminal is shown what a PC's screen
// would show, and obeys only what a PC's ANSI driver would (console_filter.h);
// a file or pipe gets the door's bytes as they are. Output is
// buffered and leaves in few writes: on a flush, before a wait, at the end.
#pragma once

#include <cstdint>
#include <string_view>

// The console is fd from now on (-1: nowhere, or a path not opened yet).
// Whether it is a terminal, and a UTF-8 one, is decided here; utf8
// (KELVO_CONSOLE=utf8:PATH) shows a file or FIFO as a UTF-8 terminal is
// shown. A screen gets a black background under every colour, whatever the
// terminal's own. stderrIsLine: standard error is one of the callers' lines,
// which the rooms above know, so a note with no console goes nowhere.
void HostConsoleStart(int fd, bool utf8, bool stderrIsLine);

// The console's path, opened when first used: the console is fd from now on
// (-1: nowhere after all), shown as HostConsoleStart says.
void HostConsoleOpened(int fd, bool utf8);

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

// A line for the SysOp at an end, on a line of its own: on the console, or
// on standard error where there is no console, unless standard error is a
// caller's line (as HostConsoleStart was told).
void HostConsoleNote(std::string_view line);

// Every end: a terminal (or a utf8: console) is left on a fresh line, so
// that what runs next starts at the left; then what is queued is written.
void HostConsoleEnd();

// A signal asks for the end (SIGTERM, SIGHUP, ...): from now on a write that
// would wait for a slow reader gives up instead of holding the end. Safe in a
// signal handler.
void HostConsoleEndRequested();

// The console's reader went away (a pipe's or FIFO's, EPIPE) or its terminal
// hung up (EIO): that errno, 0 while the console is there. From the loss on
// the console takes everything, as one nowhere does; the machine decides
// what the loss means for the call (HostCheckLocalSide). A word, not a
// call: every platform operation looks at it.
extern int hostConsoleLostErrno;
inline int HostConsoleLostErrno() {
  return hostConsoleLostErrno;
}

// The console's descriptor for a wait to watch for its loss alone (no event
// asked, so only a hang-up or error wakes it); -1 when there is nothing to
// watch.
int HostConsoleWatchFd();

// The wait saw the console's descriptor hang up or fail: it is lost.
void HostConsoleHungUp();

// Whether the console is lost, looked at now (a hang-up or error on its
// descriptor is taken as HostConsoleHungUp does).
bool HostConsoleHangUpSeen();

// The console lost is dropped: nowhere from now on, so that a note goes to
// standard error, unless stderrIsLine (standard error is a caller's line).
void HostConsoleDrop(bool stderrIsLine);

enum WriteResult : uint8_t { writeDone, writeFailed, writeCutShort, writeLost };

// Writes all of bytes to fd, going on after interruptions and partial
// writes, and waiting while fd takes nothing, until a signal asks for the end
// (HostConsoleEndRequested):
// then what is left is not written (writeCutShort), so that one stalled
// reader cannot hold the door. writeLost when fd's reader or terminal has
// gone (EPIPE, EIO, ECONNRESET), writeFailed when a write failed otherwise
// (a full disk, a file grown past its limit).
WriteResult HostWriteAll(int fd, std::string_view bytes);
