// Through ncurses' terminfo library, whose header defines a macro for every
// capability (lines, columns, bell, ...): included here alone.
#include "platform/host/console/host_console_erase.h"

#include <curses.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <term.h>

namespace {

// The PC's screen, where the terminal does not say its size.
constexpr uint16_t pcColumns = 80;
constexpr uint16_t pcRows = 25;

}  // namespace

void TakeConsoleErase(int fd, ConsoleTranslation& translation) {
  const char* name = getenv("TERM");
  if (name == nullptr || name[0] == '\0') return;
  int status = 0;
  // With a status to fill, setupterm neither prints nor exits on a missing
  // entry; it only reads the modes, which it leaves as they are.
  if (setupterm(name, fd, &status) != OK) return;
  TERMINAL* loaded = cur_term;
  bool erasesWithBackground = tigetflag("bce") == 1;
  // Without xenl a character in the last column of the last row scrolls the
  // screen at once.
  bool waitsAtTheMargin = tigetflag("xenl") == 1 || tigetflag("am") != 1;
  del_curterm(loaded);
  if (erasesWithBackground) return;
  struct winsize size = {};
  bool sized = ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  translation.paintColumns = sized ? size.ws_col : pcColumns;
  translation.paintRows = sized ? size.ws_row : pcRows;
  translation.paintLastCell = waitsAtTheMargin;
}
