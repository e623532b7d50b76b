// Terminal lines: a serial port with its modem, or a pty. The door takes the
// line at the speed and character format the board set and never changes
// them; its modes are switched to pass bytes through by SetLinePassThroughModes
// (host_terminal_modes), which also puts them back at every end.
#pragma once

#include <string>

// A serial port has modem lines (TIOCMGET answers); a pty has none.
bool TtyIsSerialPort(int fd);

// Opens a device path for the line without making it the controlling
// terminal and without waiting for carrier; -1 with errno on failure.
int TtyOpenDevice(const std::string& path);

// The modem's status lines (TIOCM_CD, TIOCM_CTS, ...); 0 when unreadable.
int TtyModemStatus(int fd);
// Sets DTR and RTS as the UART's modem control register has them.
void TtySetModemControl(int fd, bool dtr, bool rts);
