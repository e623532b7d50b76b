// The lines behind the emulated PC's COM ports on Linux: each KELVO_COMn
// wiring as the far side of its 8250. A line opens when the driver first
// enables the UART's interrupt, and never in a local session.
#pragma once

#include <poll.h>

namespace host {

// Installs the signal handlers and wires COM1 to COM4 to their lines.
void StartHostLines();

// Takes in what arrived on every open line, and notices a caller who left.
void PumpHostLines();

// Writes what is queued on every line, as far as each takes it now.
void FlushHostLines();

// What an idle sleep waits on: a byte to read, room to write what is queued,
// a caller leaving. Fills at most max entries; returns how many.
int HostLinePollFds(struct pollfd* fds, int max);

// Every end of the program: writes what is queued while the line still takes
// it, puts each line's modes back as they were found, closes the connections
// the door opened. Runs once; later calls do nothing.
void EndHostLines();

}  // namespace host
