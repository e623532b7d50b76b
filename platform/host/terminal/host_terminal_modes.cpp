// A small table of the terminals changed, in the order of change, restored
// in the reverse order with tcsetattr, which is async-signal-safe. Modes are
// set and restored with TCSANOW: TCSADRAIN could wait without end on a
// terminal whose other side has stopped reading.
#include "platform/host/terminal/host_terminal_modes.h"

#include <signal.h>
#include <termios.h>

namespace {

struct SavedModes {
  int fd;
  struct termios modes;
};

constexpr int maxSavedTerminals = 8;

SavedModes savedModesTable[maxSavedTerminals];
volatile sig_atomic_t savedCount = 0;  // entries complete; a handler reads no further

void PassThrough(struct termios& modes) {
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  modes.c_oflag &= ~OPOST;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
}

// Saves the modes, with keptCflagOff cleared in the copy kept too, then sets
// them passing bytes through, for a line also without flow control or
// parity marks.
bool SaveAndSet(int fd, bool line, tcflag_t keptCflagOff) {
  if (savedCount >= maxSavedTerminals) return false;
  struct termios modes;
  if (tcgetattr(fd, &modes) != 0) return false;
  modes.c_cflag &= ~keptCflagOff;
  savedModesTable[savedCount] = SavedModes{fd, modes};
  savedCount = savedCount + 1;
  PassThrough(modes);
  if (line) {
    modes.c_iflag &= ~(IXOFF | IXANY | PARMRK | IGNBRK);
    modes.c_cflag |= CREAD;
  }
  if (tcsetattr(fd, TCSANOW, &modes) == 0) return true;
  savedCount = savedCount - 1;
  return false;
}

}  // namespace

bool SetPassThroughModes(int fd) {
  return SaveAndSet(fd, false, 0);
}

bool SetLinePassThroughModes(int fd, bool serialPort) {
  return SaveAndSet(fd, true, serialPort ? HUPCL : 0);
}

void RestoreTerminalModes() {
  for (int index = savedCount - 1; index >= 0; --index) {
    tcsetattr(savedModesTable[index].fd, TCSANOW, &savedModesTable[index].modes);
  }
}
