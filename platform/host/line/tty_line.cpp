// Serial ports and ptys: opening the device (nothing but a device), and the
// modem's status and control lines through TIOCMGET, TIOCMBIS and TIOCMBIC.
#include "platform/host/line/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TtyIsSerialPort(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

namespace {

// Empty for a device, else what the entry is.
std::string NotADevice(const struct stat& status) {
  if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return "";
  if (S_ISREG(status.st_mode)) return "a regular file";
  if (S_ISDIR(status.st_mode)) return "a directory";
  if (S_ISBLK(status.st_mode)) return "a block device";
  return "not a device";
}

}  // namespace

// A path that is not there is left to the open, which says why.
int TtyOpenDevice(const std::string& path, std::string& notDevice) {
  struct stat status;
  notDevice = stat(path.c_str(), &status) == 0 ? NotADevice(status) : "";
  if (!notDevice.empty()) return -1;
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &status) == 0) notDevice = NotADevice(status);
  if (notDevice.empty()) return fd;
  close(fd);  // put in the device's place since the look before the open
  return -1;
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
