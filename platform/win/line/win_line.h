// The lines behind the emulated PC's COM ports on Windows: each KELVO_COMn
// wiring as the far side of its 8250. A line opens when the driver first
// enables the UART's interrupt, and never in a local session. A line is
// what DOOR32.SYS hands over (KELVO_COMn=door32: a socket, a COM port or
// standard I/O), a COM port by name (COM5), a handle the board passed
// (fd:N), the board's listener (tcp:HOST:PORT) or standard I/O (stdio),
// with telnet: and utf8: as on Linux.
#pragma once

#include <string>

// Starts Winsock and wires COM1 to COM4 to their lines.
void WinLinesStart();

// Opens COMn's line as the door would and closes it at once, sending
// nothing; false, with the message the door would give, when it cannot be
// opened. Winsock must have been started.
bool WinLineProbe(int comIndex, std::string& failure);

// Takes in what arrived on every open line, and notices a caller who left,
// at most once a millisecond: the look before every platform operation.
void WinLinesPoll();

// A wait has just ended: takes in at once what its handles found ready
// (lineReady), and counts the wait as the latest look either way.
void WinLinesWaited(bool lineReady);

// Writes what is queued on every line, as far as each takes it now.
void WinLinesFlush();

// What a wait sleeps on: each open line's network event (a byte to read,
// room to write, the caller leaving), the stdio reader's event, a COM
// port's pending read, write and WaitCommEvent. Fills at most max; returns
// how many.
int WinLinesWaitHandles(void** handles, int max);

// A line has news that no handle will signal again: the wait must not sleep.
bool WinLinesNeedLook();

// A COM port is open that no handle would wake the wait for, or whose modem
// lines change unsignalled: the wait looks at it once a tick.
bool WinLinesLookEachTick();

// Every end, before the console's last write: a line that turned out to be
// a telnet connection without being marked so is named on the console.
void WinLinesNoteTelnet();

// Every end: writes what is queued while the line still takes it, and hands
// the board's socket back as it was found. Runs once.
void WinLinesEnd();
