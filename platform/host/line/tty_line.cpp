// Serial ports and ptys: opening the device, and the modem's status and
// control lines through TIOCMGET, TIOCMBIS and TIOCMBIC.
#include "platform/host/line/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool TtyIsSerialPort(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

int TtyOpenDevice(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int TtyModemStatus(int fd) {
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) return 0;
  return bits;
}

void TtySetModemControl(int fd, bool dtr, bool rts) {
  int raise = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int drop = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
  if (raise != 0) ioctl(fd, TIOCMBIS, &raise);
  if (drop != 0) ioctl(fd, TIOCMBIC, &drop);
}
