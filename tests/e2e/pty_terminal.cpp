// kelvo on a pty, rendered by libvterm.
#include "tests/e2e/pty_terminal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

#include "platform/host/console/plain/cp437.h"
#include "tests/support/run_record.h"

// Starts a program on the slave side of a pty and feeds what it writes to the master side into a
// libvterm screen, which tests then query by 1-based row and column. Start must come first; after
// it the waiting calls do the reading, so the screen only advances inside WaitUntil and
// WaitForEnd, both of which pump ReadOnce. The raw bytes are kept in output beside the rendered
// screen. The closed flag, set at end of output or by HangUp, tells both loops that nothing more
// will come.
extern char** environ;

namespace e2e {

namespace {

// The test's environment without its KELVO_ and locale settings, then the
// run's own.
std::vector<std::string> PtyEnvironment(const Environment& environment) {
  bool termGiven = false;
  for (const auto& entry : environment) termGiven = termGiven || entry.first == "TERM";
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The inherited TERM is dropped even when the run gives none, so the result never depends on
    // the terminal the tests are started from; xterm stands in for it.
    if (strncmp(*entry, "KELVO_", 6) == 0 || strncmp(*entry, "LC_", 3) == 0 ||
        strncmp(*entry, "LANG=", 5) == 0 || strncmp(*entry, "TERM=", 5) == 0) {
      continue;
    }
    entries.emplace_back(*entry);
  }
  if (!termGiven) entries.emplace_back("TERM=xterm");
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

// libvterm always erases with the colours in force. A terminal without bce
// erases as it would after ESC [m: each erase (ESC [ n J, ESC [ n K) is
// given to it between a save and a restore of the cursor and its colours,
// with the colours reset. held keeps an unfinished sequence for the next read.
std::string WithoutBackgroundColourErase(std::string& held, const char* bytes, size_t count) {
  // Bytes held from the last read go first: a read ending in ESC [ 2 is held back whole, and a J
  // opening the next read completes the erase.
  std::string in = held + std::string(bytes, count), out;
  held.clear();
  size_t at = 0;
  while (at < in.size()) {
    size_t escape = in.find('\x1B', at);
    if (escape == std::string::npos) {
      out.append(in, at);
      break;
    }
    out.append(in, at, escape - at);
    size_t end = escape + 1;
    if (end < in.size() && in[end] == '[') {
      ++end;
      while (end < in.size() && isdigit(static_cast<unsigned char>(in[end]))) ++end;
    }
    if (end >= in.size()) {
      held = in.substr(escape);
      break;
    }
    // For ESC [ 2 J, end stops on the J and the sequence is wrapped. For ESC [ 0 ; 3 6 m it stops
    // at the semicolon, so that much is copied unchanged and the rest follows as plain text.
    std::string sequence = in.substr(escape, end + 1 - escape);
    bool erase = in[escape + 1] == '[' && (in[end] == 'J' || in[end] == 'K');
    // The literals are split after \x1B because a hex escape takes in every hex digit that
    // follows, and 7 or 8 would become part of it.
    out += erase ? "\x1B"
                   "7\x1B[m" +
                       sequence +
                       "\x1B"
                       "8"
                 : sequence;
    at = end + 1;
  }
  return out;
}

}  // namespace

PtyTerminal::PtyTerminal() {
  terminal = vterm_new(rows, columns);
  vterm_set_utf8(terminal, 1);
  screen = vterm_obtain_screen(terminal);
  vterm_screen_reset(screen, 1);
}

PtyTerminal::~PtyTerminal() {
  if (kelvo.pid > 0) e2e::WaitForEnd(kelvo, std::chrono::steady_clock::now());  // kills it
  if (master >= 0) close(master);
  vterm_free(terminal);
}

// Call before Start: the reset that gives existing cells the new default colours also clears the
// screen.
void PtyTerminal::UseLightBackground() {
  VTermColor black, white;
  vterm_color_rgb(&black, 0, 0, 0);
  vterm_color_rgb(&white, 255, 255, 255);
  vterm_state_set_default_colors(vterm_obtain_state(terminal), &black, &white);
  vterm_screen_reset(screen, 1);
}

bool PtyTerminal::Start(const std::string& directory, const Environment& environment) {
  std::vector<std::string> entries = PtyEnvironment(environment);
  std::vector<char*> envp;
  // envp points into the strings of entries, which must therefore stay unchanged until the fork.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = e2e::KelvoProgram(environment);
  char* argv[] = {program.data(), nullptr};

  struct winsize size = {rows, columns, 0, 0};
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << strerror(errno);
    return false;
  }
  // Read before the fork, so these are the modes before kelvo could change them.
  tcgetattr(master, &modesBefore);
  runDirectory = directory;
  kelvo.pid = fork();
  if (kelvo.pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    close(slave);
    return false;
  }
  if (kelvo.pid == 0) {
    // A session of its own whose controlling terminal is the pty, as a login
    // shell's is: kelvo is in the terminal's foreground.
    setsid();
    // Only a session leader without a controlling terminal can take one, hence setsid first.
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(126);
    close(slave);
    // A master left open in kelvo would keep the pty alive after HangUp closes the test's own, and
    // no SIGHUP would come.
    close(master);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  // While the test held a slave descriptor too, reading the master would never report the end of
  // kelvo's side.
  close(slave);
  kelvo.pidFd = static_cast<int>(syscall(SYS_pidfd_open, kelvo.pid, 0));
  if (kelvo.pidFd < 0) ADD_FAILURE() << "pidfd_open: " << strerror(errno);
  return true;
}

// True means the caller may go on, also after an interrupted call or once closed is set; false
// means a timeout or a poll error.
bool PtyTerminal::ReadOnce(std::chrono::steady_clock::time_point deadline) {
  struct pollfd readable = {master, POLLIN, 0};
  int ready = poll(&readable, 1, MillisecondsUntil(deadline));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char buffer[4096];
  ssize_t got = read(master, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {
    closed = true;  // EIO: the last descriptor of kelvo's side is closed
    return true;
  }
  output.append(buffer, static_cast<size_t>(got));
  if (eraseWithoutBackground) {
    std::string shown = WithoutBackgroundColourErase(heldErase, buffer, static_cast<size_t>(got));
    vterm_input_write(terminal, shown.data(), shown.size());
  } else {
    vterm_input_write(terminal, buffer, static_cast<size_t>(got));
  }
  return true;
}

bool PtyTerminal::WaitUntil(const std::function<bool(const PtyTerminal&)>& shown,
                            std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!shown(*this)) {
    // The condition is tested once more on the way out, since the last read may have completed the
    // screen.
    if (closed || master < 0 || !ReadOnce(deadline)) return shown(*this);
  }
  return true;
}

void PtyTerminal::Type(const std::string& bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void PtyTerminal::Signal(int number) {
  // kill with pid -1 would signal every process the test may signal, and 0 its own process group.
  ASSERT_GT(kelvo.pid, 0);
  kill(kelvo.pid, number);
}

void PtyTerminal::HangUp() {
  close(master);
  master = -1;
  closed = true;
}

ProcessEnd PtyTerminal::WaitForEnd(std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Output is drained before the wait, as kelvo could block on a full pty and never end. Both
  // steps share one deadline: with a limit of 30 s, 20 s of reading leaves 10 s for the exit.
  while (!closed && master >= 0 && ReadOnce(deadline)) {
  }
  EXPECT_TRUE(closed) << "kelvo's side of the pty stayed open past " << limit.count() << " s";
  ProcessEnd end = e2e::WaitForEnd(kelvo, deadline);
  EXPECT_FALSE(end.killed) << "kelvo outran " << limit.count() << " s and was killed";
  run_record::Record("terminal", end.exitCode, {{"terminal", output}}, runDirectory);
  return end;
}

// Row 1, column 3 is libvterm's cell {0, 2}. Gives 0 for an unwritten cell or a position off the
// screen, and only the first code point of a combined character.
uint32_t PtyTerminal::CharacterAt(int row, int column) const {
  VTermScreenCell cell;
  VTermPos position = {row - 1, column - 1};
  if (!vterm_screen_get_cell(screen, position, &cell)) return 0;
  return cell.chars[0];
}

bool PtyTerminal::BlinksAt(int row, int column) const {
  VTermScreenCell cell;
  VTermPos position = {row - 1, column - 1};
  return vterm_screen_get_cell(screen, position, &cell) && cell.attrs.blink;
}

namespace {

// -1 stands for a default or RGB colour, so a cell showing the terminal's own background cannot
// pass for palette black, 0.
int IndexedColour(const VTermColor& colour, bool isDefault) {
  if (isDefault || !VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  return colour.indexed.idx;
}

}  // namespace

int PtyTerminal::ForegroundAt(int row, int column) const {
  // Zeroed, so that a position off the screen reads as an RGB colour and gives -1.
  VTermScreenCell cell = {};
  VTermPos position = {row - 1, column - 1};
  vterm_screen_get_cell(screen, position, &cell);
  return IndexedColour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}

int PtyTerminal::BackgroundAt(int row, int column) const {
  VTermScreenCell cell = {};
  VTermPos position = {row - 1, column - 1};
  vterm_screen_get_cell(screen, position, &cell);
  return IndexedColour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

int PtyTerminal::CursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal), &position);
  return position.row + 1;
}

int PtyTerminal::CursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal), &position);
  return position.col + 1;
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  // A length in bytes, not columns: two spaces and 75 full blocks of three bytes each keep 227.
  // Blanks after the last visible character are cut, those before it stay.
  size_t kept = 0;
  for (int column = 1; column <= columns; ++column) {
    uint32_t character = CharacterAt(row, column);
    AppendUtf8(text, character == 0 ? ' ' : character);
    if (character != 0 && character != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += RowText(row) + "\n";
  return text;
}

struct termios PtyTerminal::ModesNow() const {
  struct termios modes = {};
  tcgetattr(master, &modes);  // a pty master reads its slave's modes
  return modes;
}

// Compares field by field rather than the whole structure, so line speeds and padding do not
// count.
bool SameModes(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DescribeModes(const struct termios& modes) {
  char text[128];
  // Flags are in octal, as the termios constants are usually written; of the control characters
  // only VMIN and VTIME are shown.
  snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o VMIN %d VTIME %d", modes.c_iflag,
           modes.c_oflag, modes.c_cflag, modes.c_lflag, modes.c_cc[VMIN], modes.c_cc[VTIME]);
  return text;
}

}  // namespace e2e
