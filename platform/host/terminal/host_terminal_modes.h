// The modes of the terminals the door changes (the SysOp's keyboard, later
// the callers' lines), kept as they were found so that every end of the
// program puts them back exactly.
#pragma once

// Keeps fd's modes for RestoreTerminalModes and switches it to pass bytes
// through: no echo, no line editing, no signals or flow control from keys,
// no CR or LF translation either way. Speed and character format stay.
// False, with nothing changed, when fd is no terminal or no room is left.
bool SetPassThroughModes(int fd);

// The same for a caller's line, where no byte may be taken for flow control
// or marked for parity either. On a serial port HUPCL is cleared, and stays
// cleared when the modes are put back, so that the last close leaves DTR up
// and the caller connected to the board.
bool SetLinePassThroughModes(int fd, bool serialPort);

// Puts every terminal changed back as it was found. Safe in a signal handler,
// and again after a first time.
void RestoreTerminalModes();
