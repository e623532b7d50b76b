// The lines behind the emulated PC's COM ports on Linux: each KELVO_COMn
// wiring as the far side of its 8250. A line opens when the driver first
// enables the UART's interrupt, and never in a local session.
#pragma once

#include <poll.h>

#include <string>

// Wires COM1 to COM4 to their lines.
void HostLinesStart();

// Takes in what arrived on every open line, and notices a caller who left,
// at most once a millisecond: the look before every platform operation.
void HostLinesPoll();

// A wait has just polled every line: takes in at once what it found ready
// (lineReady), and counts the wait as the latest look either way.
void HostLinesWaited(bool lineReady);

// Writes what is queued on every line, as far as each takes it now.
void HostLinesFlush();

// What a wait sleeps on: a byte to read, room to write what is queued, a
// caller leaving. Fills at most max entries; returns how many.
int HostLinesPollFds(struct pollfd* fds, int max);

// A line has been opened (a remote session).
bool HostLinesOpen();

// A serial port is open: its carrier and CTS change without waking a
// poll(), so a wait looks at them once a tick.
bool HostLinesModemWatched();

// The board signalled that the caller hung up (SIGHUP): no line has carrier
// from now on.
void HostLinesHangUpSignalled();

// Every end of the program, before the console's last write: a line that
// turned out to be a telnet connection without being marked so is named on
// the console, for the SysOp to mark it.
void HostLinesNoteTelnet();

// Every end of the program, before the terminals' modes are put back: writes
// what is queued while the line still takes it, and leaves inherited
// descriptors as they were found. Runs once; later calls do nothing.
void HostLinesEnd();

// Opens COMn's line as the door would and closes it at once, sending nothing
// and changing no mode; false, with the message the door would give, when it
// cannot be opened.
bool HostLineProbe(int comIndex, std::string& failure);
