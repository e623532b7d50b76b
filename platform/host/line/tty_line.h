// Terminal lines: a serial port with its modem, or a pty. The door takes the
// line at the speed and character format the board set and never changes
// them; its modes are switched to pass bytes through by SetLinePassThroughModes
// (host_terminal_modes), which also puts them back at every end.
#pragma once

#include <string>

// A serial port has modem lines (TIOCMGET answers); a pty has none.
bool TtyIsSerialPort(int fd);

// Opens a device path for the line or the SysOp's keyboard without making it
// the controlling terminal and without waiting for carrier; -1 with errno on
// failure. Only a device is opened: a character device (a serial port, a
// terminal), a FIFO or a socket. The door often runs as root, and a line
// named by a regular file would have the caller's screen appended to it and
// its bytes read back as keys; anything else there comes back -1 with
// notDevice saying what it is ("a regular file", "a directory", "a block
// device"), looked at before the open and again on what was opened.
int TtyOpenDevice(const std::string& path, std::string& notDevice);

// The modem's status lines (TIOCM_CD, TIOCM_CTS, ...); 0 when unreadable.
int TtyModemStatus(int fd);
// Sets DTR and RTS as the UART's modem control register has them.
void TtySetModemControl(int fd, bool dtr, bool rts);
