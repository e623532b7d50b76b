#include "platform/host/tty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host {

bool TtyIsSerialPort(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

int TtyOpenDevice(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool TtyPassThrough(int fd, bool serialPort, struct termios& saved) {
  if (tcgetattr(fd, &saved) != 0) return false;
  struct termios modes = saved;
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | IUCLC | IMAXBEL);
  modes.c_oflag &= ~OPOST;
  modes.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag |= CREAD;
  if (serialPort) modes.c_cflag &= ~HUPCL;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

void TtyRestore(int fd, bool serialPort, const struct termios& saved) {
  struct termios modes = saved;
  if (serialPort) modes.c_cflag &= ~HUPCL;
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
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

}  // namespace host
