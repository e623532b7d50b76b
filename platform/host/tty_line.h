// Terminal lines: a serial port with its modem, or a pty. The door takes the
// line at the speed and character format the board set and never changes
// them; it only makes the line discipline pass bytes through unchanged, and
// puts the modes back as it found them when it ends.
#pragma once

#include <termios.h>

#include <string>

namespace host {

// A serial port has modem lines (TIOCMGET answers); a pty has none.
bool TtyIsSerialPort(int fd);

// Opens a device path for the line without making it the controlling
// terminal and without waiting for carrier; -1 with errno on failure.
int TtyOpenDevice(const std::string& path);

// Saves the modes into saved and switches the line to pass-through: no echo,
// no line editing, no signal characters, no CR or LF translation, no XON/XOFF,
// all eight bits. On a serial port HUPCL is cleared, so the last close leaves
// DTR up. False when fd is not a terminal.
bool TtyPassThrough(int fd, bool serialPort, struct termios& saved);
// Puts saved back at once, without waiting for output to drain (a caller who
// stopped reading must not hold the door); HUPCL stays cleared on a serial port.
void TtyRestore(int fd, bool serialPort, const struct termios& saved);

// The modem's status lines (TIOCM_CD, TIOCM_CTS, ...); 0 when unreadable.
int TtyModemStatus(int fd);
// Sets DTR and RTS as the UART's modem control register has them.
void TtySetModemControl(int fd, bool dtr, bool rts);

}  // namespace host
