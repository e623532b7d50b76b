// The built kelvo for a remote caller on each kind of line a Linux board
// hands a door: a pty named as the port, a TCP or Unix-socket listener it
// connects to, an inherited socket, standard input and output on a pty, and
// a raw telnet connection. The caller's terminal (libvterm) shows the
// milestone screen, the local console alone shows the status line, and one
// key ends the door.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/console/plain/cp437.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

using e2e::closing;
// What the door sends a telnet: line's client when it opens the line, and
// at the end where the client agreed.
constexpr char willEchoAndSga[] = "\xFF\xFB\x01\xFF\xFB\x03";
constexpr char wontEchoAndSga[] = "\xFF\xFC\x01\xFF\xFC\x03";
constexpr char statusLine[] = "Current Player : Sample Caller";

class RemoteLines : public e2e::NodeTest {
 protected:
  // The screen as the caller sees it, the status line only on the console,
  // then one key and the door's closing line end and colour, exit 0.
  void ExpectScreenThenOneKeyEnds(RemoteSession& session, const std::string& count) {
    ASSERT_TRUE(session.WaitForPrompt());
    e2e::ExpectMilestoneScreen(session.screen, count);
    EXPECT_EQ(session.caller.find("Current Player"), std::string::npos);
    EXPECT_TRUE(session.WaitForConsole(statusLine)) << testing::PrintToString(session.console);
    session.CallerSends("x");
    e2e::ProcessEnd end = session.WaitForEnd();
    EXPECT_EQ(end.exitCode, 0) << session.errors;
    EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(session.caller);
  }
};

TEST_F(RemoteLines, PtyNamedAsThePortInItsCookedModes) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::PtyPair pty = e2e::OpenPty();
  struct termios before;
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", pty.slavePath}}));
  session.WatchCaller(pty.master);
  ExpectScreenThenOneKeyEnds(session, e2e::minorCount);
  struct termios after;
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_TRUE(e2e::SameModes(after, before))
      << "now    " << e2e::DescribeModes(after) << "\nbefore " << e2e::DescribeModes(before);
  close(pty.slave);
}

TEST_F(RemoteLines, TcpListenerTheDoorConnectsTo) {
  node = e2e::MakeRemoteNode(e2e::majorCount);
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)}}));
  int caller = e2e::AcceptWithin(listener);
  ASSERT_GE(caller, 0);
  session.WatchCaller(caller);
  ExpectScreenThenOneKeyEnds(session, e2e::majorCount);
  EXPECT_TRUE(session.WaitUntil([&] { return session.callerClosed; }))
      << "the door's own connection ends with it";
  close(listener);
}

// A Unix-socket listener at path, with room in its queue for backlog
// connections beyond the first; a connection to it in connected.
struct UnixListener {
  struct sockaddr_un address = {};
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

  UnixListener(const std::string& path, int backlog) {
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path);
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(listener, Address(), sizeof address), 0);
    EXPECT_EQ(listen(listener, backlog), 0);
  }
  ~UnixListener() { close(listener); }
  sockaddr* Address() { return reinterpret_cast<sockaddr*>(&address); }
  int Connect() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(fd, Address(), sizeof address), 0) << strerror(errno);
    return fd;
  }
};

// Whether process pid holds a socket: the Unix-socket line it connects.
bool HoldsASocket(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) {
      return true;
    }
  }
  return false;
}

TEST_F(RemoteLines, UnixSocketListenerTheDoorConnectsTo) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  std::string path = node + "/node1.sock";
  UnixListener board(path, 1);
  int listener = board.listener;
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "unix:" + path}}));
  int caller = e2e::AcceptWithin(listener);
  ASSERT_GE(caller, 0);
  session.WatchCaller(caller);
  ExpectScreenThenOneKeyEnds(session, e2e::minorCount);
}

// A listener whose queue is full (its board busy) refuses a connect that
// waits for nothing (EAGAIN): the door tries again within its 10-second
// bound, and gets its caller once the board takes the connection ahead; a
// queue that stays full is a line that cannot be opened, with its reason.
TEST_F(RemoteLines, UnixListenerWithAFullQueue) {
  for (bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "the queue frees" : "the queue stays full");
    if (!freed && !e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
    node = e2e::MakeRemoteNode(e2e::minorCount);
    std::string path = node + "/node1.sock";
    UnixListener board(path, 0);
    int ahead = board.Connect();  // the one place in the queue
    std::string setting = "unix:" + path;
    e2e::Environment environment = {{"KELVO_COM1", setting}};
    if (!freed) environment = e2e::FastClock();  // the bound passes in a tenth of a second
    environment.push_back({"KELVO_COM1", setting});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    if (freed) {
      // Refused and asleep before its next try, twice: only that sleeps once
      // the door holds its socket.
      long sleeps = -1;
      ASSERT_TRUE(session.WaitForState([&] {
        if (sleeps < 0 && HoldsASocket(session.Pid())) sleeps = session.Sleeps();
        return sleeps >= 0 && session.Sleeps() >= sleeps + 2;
      })) << testing::PrintToString(session.console);
      close(e2e::AcceptWithin(board.listener));  // the board takes the one ahead
      int caller = e2e::AcceptWithin(board.listener);
      ASSERT_GE(caller, 0);
      session.WatchCaller(caller);
      ExpectScreenThenOneKeyEnds(session, e2e::minorCount);
    } else {
      EXPECT_EQ(session.WaitForEnd().exitCode, 5);
      std::string message = "KELVO_COM1=" + setting +
                            ": the listener's queue stayed full for 10 seconds (Resource "
                            "temporarily unavailable)";
      EXPECT_EQ(session.errors, message + "\n");
      EXPECT_TRUE(session.console.starts_with(message + "\r\n"))
          << testing::PrintToString(session.console);
    }
    close(ahead);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The board keeps its own copy of the socket and still has its caller after
// the door: both ways work, nothing was shut down.
TEST_F(RemoteLines, InheritedSocketStillWorksForTheBoardAfterwards) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::SocketPair pair = e2e::OpenSocketPair();
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)}}));
  session.WatchCaller(pair.callerEnd);
  ExpectScreenThenOneKeyEnds(session, e2e::minorCount);
  int caller = session.ReleaseCaller();
  ASSERT_EQ(send(pair.doorEnd, "board", 5, 0), 5);
  char got[8] = {};
  ASSERT_EQ(recv(caller, got, sizeof got, 0), 5) << "the board's copy reaches the caller";
  EXPECT_EQ(std::string(got, 5), "board");
  ASSERT_EQ(send(caller, "key", 3, 0), 3);
  ASSERT_EQ(recv(pair.doorEnd, got, sizeof got, 0), 3) << "and the caller's keys reach the board";
  close(caller);
  close(pair.doorEnd);
}

// On such a board standard output is the caller, so the local console goes
// only where KELVO_CONSOLE says: here a FIFO the sysop watches.
TEST_F(RemoteLines, StandardInputAndOutputOnAPty) {
  node = e2e::MakeRemoteNode(e2e::majorCount);
  e2e::PtyPair pty = e2e::OpenPty();
  std::string fifo = node + "/console.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int console = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(console, 0);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "stdio"}, {"KELVO_CONSOLE", fifo}}, pty.slave,
                            pty.slave));
  session.WatchCaller(pty.master);
  session.WatchConsole(console);
  ExpectScreenThenOneKeyEnds(session, e2e::majorCount);
  close(pty.slave);
}

// Without KELVO_CONSOLE, a console on the caller's line goes nowhere.
TEST_F(RemoteLines, StandardOutputAsTheLineHasNoConsole) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::PtyPair pty = e2e::OpenPty();
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "stdio"}}, pty.slave, pty.slave));
  session.WatchCaller(pty.master);
  ASSERT_TRUE(session.WaitForPrompt());
  session.CallerSends("x");
  EXPECT_EQ(session.WaitForEnd().exitCode, 0);
  EXPECT_EQ(session.caller.find("Current Player"), std::string::npos);
  EXPECT_EQ(session.errors, "");
  close(pty.slave);
}

// The door asks a telnet: line's client to send each key as typed, and the
// client agrees at once and negotiates more; the negotiation never counts
// as a key, a telnet Enter (CR NUL) does, an FFh in the board's name is sent
// twice, and at the end the door takes back what the client agreed to.
TEST_F(RemoteLines, RawTelnetCallerThatNegotiatesFirst) {
  node = e2e::MakeRemoteNode(e2e::minorCount, "the Sample Board\xFF");
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  RemoteSession session;
  ASSERT_TRUE(
      session.Start(node, {{"KELVO_COM1", "telnet:tcp:127.0.0.1:" + std::to_string(port)}}));
  int caller = e2e::AcceptWithin(listener);
  ASSERT_GE(caller, 0);
  session.WatchCaller(caller);
  ASSERT_TRUE(session.WaitForCaller(willEchoAndSga));
  EXPECT_TRUE(session.caller.starts_with(willEchoAndSga));
  session.CallerSends(
      std::string("\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18"
                  "\xFF\xF0\xFF\xFB\x18",
                  21));
  ASSERT_TRUE(session.WaitForCaller("Any key to continue. "));
  session.CallerSends(std::string("\xFF\xFA\x18\x00VT100\xFF\xF0\xFF\xF1", 12));
  EXPECT_NE(session.caller.find("the Sample Board\xFF\xFF 500 times."), std::string::npos)
      << testing::PrintToString(session.caller);
  session.CallerSends(std::string("\r\0", 2));
  EXPECT_EQ(session.WaitForEnd().exitCode, 0);
  EXPECT_TRUE(session.caller.ends_with(std::string(closing) + wontEchoAndSga))
      << testing::PrintToString(session.caller);
  EXPECT_EQ(session.console.find("Program timeout."), std::string::npos);
  close(listener);
}

// A socket passed as a plain descriptor that carries telnet after all: the
// board negotiated and its client's answers are still on their way. They
// are taken out, the line is a telnet line from then on (the FFh in the
// board's name is sent twice, a telnet Enter is one key), and the console
// says so at the end.
TEST_F(RemoteLines, UnmarkedSocketTurnsTelnetAtTheClientsAnswers) {
  node = e2e::MakeRemoteNode(e2e::minorCount, "the Sample Board\xFF");
  e2e::SocketPair pair = e2e::OpenSocketPair();
  const char answerBytes[] = "\xFF\xFC\x01\xFF\xFB\x03\xFF\xFB\x18\xFF\xFA\x18\x00VT100\xFF\xF0";
  std::string answers(answerBytes, sizeof answerBytes - 1);
  ASSERT_EQ(send(pair.callerEnd, answers.data(), answers.size(), 0),
            static_cast<ssize_t>(answers.size()));
  std::string setting = "fd:" + std::to_string(pair.doorEnd);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", setting}}));
  close(pair.doorEnd);
  session.WatchCaller(pair.callerEnd);
  ASSERT_TRUE(session.WaitForPrompt());
  EXPECT_NE(session.caller.find("the Sample Board\xFF\xFF 500 times."), std::string::npos)
      << testing::PrintToString(session.caller);
  session.CallerSends(std::string("\r\0", 2));
  EXPECT_EQ(session.WaitForEnd().exitCode, 0);
  EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(session.caller);
  std::string note = "KELVO_COM1=" + setting +
                     ": the caller's line is a telnet connection; KELVO_COM1=telnet:" + setting +
                     " says so from the start\r\n";
  EXPECT_TRUE(session.console.ends_with("\x1B[00;36m" + note))
      << testing::PrintToString(session.console);
}

// The board's socket as standard input and output, so there is no console:
// the note that the line turned out to be telnet goes to standard error,
// which boards log, unless standard error is the caller's line too (2>&1),
// where it would reach the caller after the closing line.
TEST_F(RemoteLines, TelnetNoteWithoutAConsoleKeepsOffTheLine) {
  for (bool stderrOnTheLine : {false, true}) {
    SCOPED_TRACE(stderrOnTheLine ? "standard error on the line" : "standard error a pipe");
    e2e::RemoveNodeDirectory(node);
    node = e2e::MakeRemoteNode(e2e::minorCount, "the Sample Board");
    e2e::SocketPair pair = e2e::OpenSocketPair();
    ASSERT_EQ(send(pair.callerEnd, "\xFF\xFD\x01\xFF\xFB\x18", 6, 0), 6);
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "stdio"}}, pair.doorEnd, pair.doorEnd,
                              stderrOnTheLine ? pair.doorEnd : -1));
    close(pair.doorEnd);
    session.WatchCaller(pair.callerEnd);
    ASSERT_TRUE(session.WaitForPrompt()) << session.errors;
    session.CallerSends(std::string("\r\0", 2));
    EXPECT_EQ(session.WaitForEnd().exitCode, 0) << session.errors;
    EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(session.caller);
    std::string note = "KELVO_COM1=stdio: the caller's line is a telnet connection";
    EXPECT_EQ(session.errors.find(note) != std::string::npos, !stderrOnTheLine)
        << testing::PrintToString(session.errors);
  }
}

// utf8: for a caller on a UTF-8 terminal whose own colours are black on
// white: the bars are full blocks, no byte of the PC's character set reaches
// the line, the screen is black and every text on it bright white, and the
// key ends the door as ever.
TEST_F(RemoteLines, Utf8CallerOnALightTerminalSeesEveryText) {
  node = e2e::MakeRemoteNode(e2e::majorCount, "the Sample Board\xFF");
  e2e::SocketPair pair = e2e::OpenSocketPair();
  RemoteSession session;
  session.screen.UseUtf8OnLightBackground();
  ASSERT_TRUE(
      session.Start(node, {{"KELVO_COM1", "utf8:telnet:fd:" + std::to_string(pair.doorEnd)}}));
  close(pair.doorEnd);
  session.WatchCaller(pair.callerEnd);
  ASSERT_TRUE(session.WaitUntil(
      [&] { return session.caller.find("Any key to continue. ") != std::string::npos; }));
  const e2e::CallerScreen& screen = session.screen;
  struct Bar {
    int row, colour;
  } bars[] = {{1, 1}, {3, 7}, {5, 4}, {18, 4}, {20, 7}, {22, 1}};
  for (const Bar& bar : bars) {
    for (int column : {3, 40, 77}) {
      SCOPED_TRACE("row " + std::to_string(bar.row) + " column " + std::to_string(column));
      EXPECT_EQ(screen.CharacterAt(bar.row, column), 0x2588u);
      EXPECT_EQ(screen.ForegroundAt(bar.row, column), bar.colour);
      EXPECT_EQ(screen.BackgroundAt(bar.row, column), 0);
      EXPECT_TRUE(screen.BlinksAt(bar.row, column));
    }
  }
  struct Text {
    int row;
    std::string text;
  } texts[] = {{8, "    Sample Caller:"},
               {9, "    You have logged on to the Sample Board\u00A0 1000 times."},
               {10, "    You are one of the major users."},
               {23, "Any key to continue."}};
  for (const Text& text : texts) {
    SCOPED_TRACE("row " + std::to_string(text.row));
    std::string shown;
    for (int column = 1; column <= e2e::CallerScreen::columns; ++column) {
      uint32_t c = screen.CharacterAt(text.row, column);
      AppendUtf8(shown, c == 0 ? ' ' : c);
    }
    EXPECT_EQ(shown.erase(shown.find_last_not_of(' ') + 1), text.text);
    for (int column = 1; column <= e2e::CallerScreen::columns; ++column) {
      ASSERT_EQ(screen.BackgroundAt(text.row, column), 0) << "column " << column;
      if (column > 18) continue;  // the shortest text
      EXPECT_EQ(screen.ForegroundAt(text.row, column), 7) << "column " << column;
      EXPECT_TRUE(screen.BoldAt(text.row, column)) << "column " << column;
    }
  }
  EXPECT_EQ(session.caller.find("\xDB\xDB"), std::string::npos) << "PC bytes on the line";
  EXPECT_EQ(session.caller.find('\xFF', strlen(willEchoAndSga)), std::string::npos)
      << "PC bytes on the line";
  session.CallerSends("x");
  EXPECT_EQ(session.WaitForEnd().exitCode, 0);
  // The client never answered the door's request: nothing to take back.
  EXPECT_TRUE(
      session.caller.starts_with(std::string(willEchoAndSga) + "\x1B[37;40m\x1B[1;1H\x1B[2J"));
  EXPECT_TRUE(session.caller.ends_with("Any key to continue. \r\n\x1B[00;36;40m"))
      << testing::PrintToString(session.caller);
}

// KELVO_CONSOLE=utf8:PATH: a FIFO followed in a UTF-8 terminal gets the
// mirror as such a terminal is given it, the PC's colours and a home after
// the clear included, and the terminal's own background back at the end.
TEST_F(RemoteLines, Utf8ConsoleForTailInAUtf8Terminal) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::SocketPair pair = e2e::OpenSocketPair();
  std::string fifo = node + "/console.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int console = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(console, 0);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)},
                                   {"KELVO_CONSOLE", "utf8:" + fifo}}));
  close(pair.doorEnd);
  session.WatchCaller(pair.callerEnd);
  session.WatchConsole(console);
  ExpectScreenThenOneKeyEnds(session, e2e::minorCount);
  ASSERT_TRUE(session.WaitUntil([&] { return session.console.ends_with("\x1B[49m"); }))
      << testing::PrintToString(session.console);
  EXPECT_TRUE(session.console.starts_with("\x1B[37;40m\x1B[1;1H\x1B[2J\x1B[H"))
      << testing::PrintToString(session.console.substr(0, 40));
  EXPECT_NE(session.console.find("  \u2588\u2588\u2588"), std::string::npos);
  EXPECT_EQ(session.console.find('\xDB'), std::string::npos);
  EXPECT_TRUE(session.console.ends_with("continue. \r\n\x1B[00;36;40m\x1B[49m"));
}

}  // namespace
