// The caller's side of a remote session: the node, the peers, the caller's
// terminal and the waits.
#include "tests/e2e/remote_caller.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/host/console/plain/cp437.h"
#include "tests/support/run_record.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Cuts text at lineEnd and keeps empty lines in the middle. A final lineEnd adds no empty line
// after it: "a\r\nb\r\n" gives a and b, and so does "a\r\nb". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& lineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(lineEnd, start)) != std::string::npos;
       start = at + lineEnd.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Ends every line with lineEnd, the last included, so a text that had no final line end gains one
// on its way through Lines and Joined.
std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

// The sample file with line number (1-based) replaced.
std::string WithLine(const std::string& name, size_t number, const std::string& value) {
  std::string text = SampleNodeFile(name);
  // One CR LF anywhere makes CR LF the line end of the whole file. Splitting such a file at a bare
  // LF would leave a CR on the end of its lines.
  std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = Lines(text, lineEnd);
  // A number past the end pads the file with empty lines up to it. Numbers start at 1; a 0 would
  // wrap round in the subtraction below.
  if (lines.size() < number) lines.resize(number);
  lines[number - 1] = value;
  return Joined(lines, lineEnd);
}

}  // namespace

std::string MakeRemoteNode(const std::string& count, const std::string& boardName) {
  NodeFiles files = {{"DOOR.SYS", WithLine("DOOR.SYS", 16, count)},
                     {"ZAKELVO.CFG", SampleNodeFile("ZAKELVO.CFG")},
                     {"SFDoors.Dat", WithLine("SFDoors.Dat", 5, "38400")}};
  std::string lineEnd = files["SFDoors.Dat"].find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = Lines(files["SFDoors.Dat"], lineEnd);
  // Index 5 is the file's sixth line. Nothing is padded here, so the sample must have that many
  // lines.
  lines[5] = "1";
  files["SFDoors.Dat"] = Joined(lines, lineEnd);
  if (!boardName.empty()) files["ZAKELVO.CFG"] = WithLine("ZAKELVO.CFG", 3, boardName);
  return MakeNodeDirectory(files);
}

namespace {

// Where Debian's faketime package puts the library, on this machine's kind.
const std::string& InstalledFaketime() {
  // Looked up on the first call and kept for the rest of the test process. HaveFaketime takes an
  // empty path to mean that none of these places has the library.
  static const std::string library =
      InstalledFile({"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                     "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                     "/usr/lib/faketime/libfaketime.so.1"});
  return library;
}

// A test that preloads libfaketime has skipped without it (HaveFaketime).
std::string FaketimeLibrary() {
  // ADD_FAILURE marks the test as failed but does not leave the function, so the caller still gets
  // a path, here an empty one.
  if (!HaveFaketime()) ADD_FAILURE() << faketimeMissing;
  return InstalledFaketime();
}

}  // namespace

bool HaveFaketime() {
  return !InstalledFaketime().empty();
}

// A sanitizer build wants its runtime first; libfaketime only wraps the
// clock and the sleeps, which is all these runs need of it.
bool SleepsSpedUp() {
  return std::string(KELVO_EMULATOR).empty();
}

// With the defaults FAKETIME becomes "@2026-01-01 12:00:00 x100". The @ makes the clock start at
// that moment and run on from there, where a bare time would stand still.
Environment FastClock(int speed, const std::string& start) {
  return {{"LD_PRELOAD", FaketimeLibrary()},
          {"FAKETIME", "@" + start + " x" + std::to_string(speed)},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

Environment SteppableWallClock(const std::string& file) {
  // Without FAKETIME_NO_CACHE libfaketime would go on using an offset it had read earlier, and a
  // step would show late. FAKETIME_DONT_FAKE_MONOTONIC keeps the step out of the steady clock, so
  // waits measured on that clock keep their length.
  return {{"LD_PRELOAD", FaketimeLibrary()},
          {"FAKETIME_TIMESTAMP_FILE", file},
          {"FAKETIME_NO_CACHE", "1"},
          {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

void StepWallClock(const std::string& file, const std::string& offset) {
  std::string next = file + ".next";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the rename. The new file lies beside the old one, on the same file system, which lets the
  // rename replace it in one step.
  std::ofstream(next, std::ios::trunc) << offset << "\n";
  std::error_code error;
  std::filesystem::rename(next, file, error);
  if (error) ADD_FAILURE() << "rename " << next << ": " << error.message();
}

// ---------------------------------------------------------------- the caller's screen

CallerScreen::CallerScreen() {
  terminal = vterm_new(rows, columns);
  // UTF-8 is on in both modes, because Feed turns the PC's bytes into UTF-8 before the terminal
  // sees them. The screen belongs to the terminal and needs a reset before its first use.
  vterm_set_utf8(terminal, 1);
  screen = vterm_obtain_screen(terminal);
  vterm_screen_reset(screen, 1);
}

CallerScreen::~CallerScreen() {
  // Frees the screen along with the terminal, so screen is not freed by itself.
  vterm_free(terminal);
}

// The door sends escape sequences in ASCII and text in the PC's character
// set, so every byte of 80h or above is a character.
void CallerScreen::UseUtf8OnLightBackground() {
  utf8 = true;
  VTermColor black, white;
  vterm_color_rgb(&black, 0, 0, 0);
  vterm_color_rgb(&white, 255, 255, 255);
  vterm_state_set_default_colors(vterm_obtain_state(terminal), &black, &white);
  // The hard reset clears the display, so this is to be called before the first bytes are fed.
  vterm_screen_reset(screen, 1);
}

// In UTF-8 mode the bytes go through as they are. Otherwise each byte is encoded as one character:
// 1Bh stays an escape, while DBh becomes U+E0DB, in the private use area. Fed raw, a run of DBh
// would be malformed UTF-8.
void CallerScreen::Feed(std::string_view bytes) {
  if (utf8) {
    vterm_input_write(terminal, bytes.data(), bytes.size());
    return;
  }
  std::string cells;
  for (char c : bytes)
    AppendUtf8(cells, static_cast<uint8_t>(c) < 0x80 ? static_cast<uint8_t>(c)
                                                     : Cp437Cell(static_cast<uint8_t>(c)));
  vterm_input_write(terminal, cells.data(), cells.size());
}

VTermScreenCell CallerScreen::Cell(int row, int column) const {
  VTermScreenCell cell;
  // Cleared first, so that a position off the screen, for which libvterm fills in nothing, reads
  // as an empty cell.
  memset(&cell, 0, sizeof cell);
  VTermPos position = {row - 1, column - 1};
  vterm_screen_get_cell(screen, position, &cell);
  return cell;
}

uint32_t CallerScreen::CharacterAt(int row, int column) const {
  return Cell(row, column).chars[0];
}

std::string CallerScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    uint32_t c = CharacterAt(row, column);
    // Undoes Cp437Cell: U+E0DB becomes the byte DBh again. A cell where nothing was drawn holds 0
    // and counts as a blank.
    text += c == 0 ? ' ' : static_cast<char>(c >= 0xE000 ? c - 0xE000 : c);
  }
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

int CallerScreen::ForegroundAt(int row, int column) const {
  VTermScreenCell cell = Cell(row, column);
  // A colour given as RGB has no index, and the default colour is told apart by its own flag, so
  // both give -1. Bold is a separate attribute: bright white is 7 here with BoldAt true.
  if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
  return cell.fg.indexed.idx;
}

int CallerScreen::BackgroundAt(int row, int column) const {
  VTermScreenCell cell = Cell(row, column);
  if (!VTERM_COLOR_IS_INDEXED(&cell.bg) || VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return -1;
  return cell.bg.indexed.idx;
}

bool CallerScreen::BoldAt(int row, int column) const {
  return Cell(row, column).attrs.bold != 0;
}

bool CallerScreen::BlinksAt(int row, int column) const {
  return Cell(row, column).attrs.blink != 0;
}

std::string CallerScreen::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += std::to_string(row) + ": " + RowText(row) + "\n";
  return text;
}

void ExpectMilestoneScreen(const CallerScreen& screen, const std::string& count) {
  // Any count other than majorCount is held to the minor milestone's screen: steady bars and the
  // thank-you line.
  bool major = count == majorCount;
  struct Bar {
    int row, colour;
    bool bold;
  } bars[] = {{1, 1, false},  {3, 7, true},  {5, 4, false},
              {18, 4, false}, {20, 7, true}, {22, 1, false}};
  for (const Bar& bar : bars) {
    SCOPED_TRACE("bar on row " + std::to_string(bar.row));
    // Two blanks and 75 blocks fill columns 3 to 77. The columns looked at below are the bar's
    // first, middle and last cell.
    EXPECT_EQ(screen.RowText(bar.row), "  " + std::string(75, '\xDB')) << screen.ScreenText();
    for (int column : {3, 40, 77}) {
      EXPECT_EQ(screen.CharacterAt(bar.row, column), CallerScreen::Cp437Cell(0xDB));
      EXPECT_EQ(screen.ForegroundAt(bar.row, column), bar.colour);
      EXPECT_EQ(screen.BoldAt(bar.row, column), bar.bold);
      EXPECT_EQ(screen.BlinksAt(bar.row, column), major);
    }
  }
  EXPECT_EQ(screen.RowText(8), "    Sample Caller:");
  EXPECT_EQ(screen.RowText(9), "    You have logged on to the Sample Board " + count + " times.");
  EXPECT_EQ(screen.RowText(10), major ? "    You are one of the major users."
                                      : "    Thank you for your continued support.");
  EXPECT_EQ(screen.RowText(23), "Any key to continue.");
  // Column 5 holds a letter on all four rows: the first one after four blanks on rows 8 to 10, and
  // the k of "key" on row 23.
  for (int row : {8, 9, 10, 23}) {
    EXPECT_EQ(screen.ForegroundAt(row, 5), 7) << "row " << row;
    EXPECT_TRUE(screen.BoldAt(row, 5)) << "row " << row;
    EXPECT_FALSE(screen.BlinksAt(row, 5)) << "row " << row;
  }
  // The six bars and four texts leave 15 rows, which must be empty; a stray line or a status line
  // on row 25 fails here.
  for (int row = 1; row <= CallerScreen::rows; ++row) {
    bool drawn = row == 8 || row == 9 || row == 10 || row == 23;
    for (const Bar& bar : bars) drawn = drawn || bar.row == row;
    if (!drawn) {
      EXPECT_EQ(screen.RowText(row), "") << "row " << row;
    }
  }
}

// ---------------------------------------------------------------- the session

RemoteSession::~RemoteSession() {
  if (kelvo.pid > 0) {
    // The minus sign sends the signal to the process group numbered after kelvo, so children it
    // started in that group go too.
    kill(-kelvo.pid, SIGKILL);
    // The e2e:: is needed: inside the class the plain name means the member WaitForEnd, which also
    // checks and records the run.
    e2e::WaitForEnd(kelvo, Clock::now());
  }
  for (Stream& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
}

bool RemoteSession::Start(const std::string& node, const Environment& environment, int stdinFd,
                          int stdoutFd, int stderrFd) {
  int input = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Index 1 is what kelvo writes to, either the descriptor given or the pipe's write end. Index 0
  // is the end read here. A descriptor passed in stays the caller's to close.
  int output[2] = {-1, stdoutFd};
  int errorPipe[2] = {-1, stderrFd};
  if ((stdoutFd < 0 && pipe2(output, O_CLOEXEC) != 0) ||
      (stderrFd < 0 && pipe2(errorPipe, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return false;
  }
  nodeDirectory = node;
  kelvo =
      StartKelvo(node, environment, input, output[1], errorPipe[1], {}, stdinIsControllingTerminal);
  if (stdinFd < 0) close(input);
  if (stdoutFd < 0) {
    // The test's own copy of the write end has to go. While it is open the pipe never reads as
    // ended, even after kelvo has gone.
    close(output[1]);
    streams[1] = Stream{output[0], &console, &consoleClosed, false};
  }
  if (stderrFd < 0) {
    close(errorPipe[1]);
    streams[2] = Stream{errorPipe[0], &errors, &errorsClosed, false};
  }
  return kelvo.pid > 0;
}

void RemoteSession::WatchCaller(int fd) {
  streams[0] = Stream{fd, &caller, &callerClosed, true};
}

int RemoteSession::ReleaseCaller() {
  int fd = streams[0].fd;
  // A stream at -1 is neither polled nor closed by the destructor, so closing the descriptor falls
  // to whoever took it. What was read from it stays in caller and on the screen.
  streams[0].fd = -1;
  return fd;
}

void RemoteSession::WatchConsole(int fd) {
  streams[1] = Stream{fd, &console, &consoleClosed, false};
}

int RemoteSession::ReleaseConsole() {
  int fd = streams[1].fd;
  streams[1].fd = -1;
  return fd;
}

// Reads until nothing is left for now, without ever waiting. recv with MSG_DONTWAIT does that for
// a socket and leaves the descriptor's own flags alone. A pipe or pty answers ENOTSOCK and is
// polled before each read, since a plain read could block.
void RemoteSession::TakeFrom(Stream& stream) {
  char buffer[4096];
  for (;;) {
    ssize_t got = recv(stream.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == ENOTSOCK) {
      struct pollfd ready = {stream.fd, POLLIN, 0};
      if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) {
        // A hang-up counts as the end only when no input is left, so the last bytes before it are
        // still read.
        if (ready.revents & (POLLHUP | POLLERR)) *stream.closed = true;
        return;
      }
      got = read(stream.fd, buffer, sizeof buffer);
    }
    if (got > 0) {
      stream.text->append(buffer, static_cast<size_t>(got));
      if (stream.render) screen.Feed(std::string_view(buffer, static_cast<size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Once marked closed, a stream is left out of PumpOnce's poll. Otherwise its hang-up would
    // wake every poll at once and the waits would spin.
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      *stream.closed = true;  // EIO: a hung-up pty
    return;
  }
}

void RemoteSession::NoteEnd() {
  if (ended) return;
  ended = true;
  end = e2e::WaitForEnd(kelvo, Clock::now() + std::chrono::seconds(5));
  // What kelvo wrote just before it ended may still be in the pipes or the line, so they are
  // drained once more after its end.
  for (Stream& stream : streams) {
    if (stream.fd >= 0 && !*stream.closed) TakeFrom(stream);
  }
}

void RemoteSession::PumpOnce(Clock::time_point deadline) {
  struct pollfd fds[4];
  Stream* owners[4];
  int count = 0;
  for (Stream& stream : streams) {
    if (stream.fd < 0 || *stream.closed) continue;
    owners[count] = &stream;
    fds[count++] = {stream.fd, POLLIN, 0};
  }
  // kelvo's process descriptor comes after the streams, at most three of them. If it is not
  // watched, pidAt equals count and the check at the end is skipped.
  int pidAt = count;
  if (!ended && kelvo.pidFd >= 0) fds[count++] = {kelvo.pidFd, POLLIN, 0};
  int ready = poll(fds, static_cast<nfds_t>(count), MillisecondsUntil(deadline));
  // A timeout and an interrupting signal both return with nothing done; the callers loop and look
  // at their own deadline.
  if (ready <= 0) return;
  for (int index = 0; index < pidAt; ++index) {
    if (fds[index].revents != 0) TakeFrom(*owners[index]);
  }
  if (pidAt < count && fds[pidAt].revents != 0) NoteEnd();
}

bool RemoteSession::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  // The condition is tried before any reading, so what has already arrived counts at once, even
  // after kelvo's end.
  while (!condition()) {
    if (ended || Clock::now() >= deadline) return condition();
    PumpOnce(deadline);
  }
  return true;
}

// Searches everything received since the start. A text split over two reads is found, but one that
// came earlier matches again at once, so a second wait needs a text that is new.
bool RemoteSession::WaitForCaller(const std::string& text, std::chrono::seconds limit) {
  return WaitUntil([&] { return caller.find(text) != std::string::npos; }, limit);
}

bool RemoteSession::WaitForConsole(const std::string& text, std::chrono::seconds limit) {
  return WaitUntil([&] { return console.find(text) != std::string::npos; }, limit);
}

bool RemoteSession::WaitForPrompt(std::chrono::seconds limit) {
  // RowText drops trailing blanks, so the space the door sends after the full stop does not matter
  // here.
  bool shown = WaitUntil([&] { return screen.RowText(23) == "Any key to continue."; }, limit);
  EXPECT_TRUE(shown) << "the caller's screen:\n"
                     << screen.ScreenText() << "console: " << testing::PrintToString(console)
                     << "\nerrors: " << errors;
  return shown;
}

// A socket whose door has gone fails the send rather than killing the test
// with SIGPIPE.
void RemoteSession::CallerSends(std::string_view bytes) {
  ssize_t sent = send(streams[0].fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // A pty is no socket, so its bytes go through write. Fewer bytes taken than given is a failure
  // as well.
  if (sent < 0 && errno == ENOTSOCK) sent = write(streams[0].fd, bytes.data(), bytes.size());
  ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size())) << strerror(errno);
}

void RemoteSession::Signal(int number) {
  // Goes to kelvo alone, not to its group. After its end the number may belong to another process,
  // so nothing is sent.
  if (kelvo.pid > 0 && !ended) kill(kelvo.pid, number);
}

long RemoteSession::Sleeps() const {
  if (ended || kelvo.pid <= 0) return -1;
  std::ifstream status("/proc/" + std::to_string(kelvo.pid) + "/status");
  const std::string field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    // Matching from the start of the line keeps out nonvoluntary_ctxt_switches. stol skips the tab
    // before the number: "voluntary_ctxt_switches:\t12" gives 12.
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

bool RemoteSession::WaitForSleeps(long count, std::chrono::seconds limit) {
  return WaitForState([&] { return Sleeps() >= count; }, limit);
}

// Nothing tells of a change only /proc shows, so it is looked for every 10 ms.
bool RemoteSession::WaitForState(const std::function<bool()>& state, std::chrono::seconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  while (!state()) {
    if (ended || Clock::now() >= deadline) return false;
    // Waits at most 10 ms at a time, or less when the deadline is nearer, and goes on reading the
    // streams, so kelvo does not stall on a full pipe meanwhile.
    PumpOnce(std::min(deadline, Clock::now() + std::chrono::milliseconds(10)));
  }
  return true;
}

pid_t RemoteSession::Pid() const {
  return ended ? -1 : kelvo.pid;
}

ProcessEnd RemoteSession::WaitForEnd(std::chrono::seconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  while (!ended && Clock::now() < deadline) PumpOnce(deadline);
  if (!ended) {
    NoteEnd();  // kills it
    // Set even if kelvo ends by itself in the seconds NoteEnd still allows, so passing the limit
    // is always a failure. The run is recorded below all the same.
    end.killed = true;
  }
  EXPECT_FALSE(end.killed) << "kelvo outran " << limit.count() << " s\n"
                           << screen.ScreenText() << testing::PrintToString(console);
  run_record::Record("remote", end.exitCode,
                     {{"line", caller}, {"console", console}, {"errors", errors}}, nodeDirectory);
  return end;
}

// ---------------------------------------------------------------- peers

PtyPair OpenPty() {
  PtyPair pty;
  // 25 rows by 80 columns, rows first, the same size as CallerScreen.
  struct winsize size = {25, 80, 0, 0};
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << strerror(errno);
    return pty;
  }
  // openpty takes no close-on-exec flag, so it is set afterwards. A master inherited by kelvo
  // would keep the line up after the test had closed its own.
  fcntl(pty.master, F_SETFD, FD_CLOEXEC);
  fcntl(pty.slave, F_SETFD, FD_CLOEXEC);
  pty.slavePath = ttyname(pty.slave);
  return pty;
}

int ListenTcp(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, which makes the system pick a free one; getsockname then tells which.
  // On failure port is not touched.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "listen: " << strerror(errno);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

int AcceptWithin(int listenFd, std::chrono::seconds limit) {
  struct pollfd ready = {listenFd, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(limit.count() * 1000)) != 1) {
    ADD_FAILURE() << "kelvo did not connect within " << limit.count() << " s";
    return -1;
  }
  // Close-on-exec is asked for again, as an accepted socket does not take it over from the
  // listener.
  return accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

SocketPair OpenSocketPair() {
  int fds[2];
  SocketPair pair;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    ADD_FAILURE() << "socketpair: " << strerror(errno);
    return pair;
  }
  pair.callerEnd = fds[0];
  // A duplicate starts without close-on-exec, while callerEnd keeps it. As long as the test holds
  // doorEnd open, callerEnd does not read the end of the line when kelvo goes.
  pair.doorEnd = dup(fds[1]);  // without close-on-exec: kelvo inherits it
  close(fds[1]);
  return pair;
}

void FillUntilFull(int fd) {
  // Whole blocks go first. When the socket refuses another block, single bytes use up whatever
  // room is left, so that even a one-byte send would have to wait. fd must be a connected socket.
  std::string block(4096, 'f');
  while (send(fd, block.data(), block.size(), MSG_DONTWAIT) > 0) {
  }
  while (send(fd, block.data(), 1, MSG_DONTWAIT) > 0) {
  }
}

}  // namespace e2e
