// The built kelvo with the terminal programs callers use, run unattended in
// a tmux pane in UTF-8: a telnet client on a socket the board negotiated on
// and passed as a plain descriptor, a telnet client on a socket marked
// telnet: that the board did or did not negotiate on, and picocom on one end
// of a pty pair whose other end is the door's serial line. With utf8: each
// shows the screen's bars and texts, and a key typed there ends the door.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/remote_caller.h"
#include "tests/e2e/tmux_pane.h"

extern char** environ;

namespace {

using e2e::RemoteSession;
using e2e::TmuxPane;

std::string Bar() {
  std::string bar;
  for (int column = 3; column <= 77; ++column) bar += "\u2588";
  return bar;
}

void ExpectScreenInThePane(const TmuxPane& pane, const std::string& count) {
  std::string screen = pane.Screen();
  EXPECT_NE(screen.find("  " + Bar() + "\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("    Sample Caller:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("    You have logged on to the Sample Board " + count + " times."),
            std::string::npos)
      << screen;
  std::string colours = pane.Screen(true);
  EXPECT_NE(colours.find("40m"), std::string::npos) << "a black background" << colours;
}

class RealClients : public e2e::NodeTest {};

const std::string telnetMissing = NotInstalled("telnet", "the caller's telnet client");

// The telnet client started in pane and connected to a listener of the
// test's, which the test closes: the board's end of the connection, or -1.
int ConnectTelnetClient(TmuxPane& pane, int& listener) {
  uint16_t port = 0;
  listener = e2e::ListenTcp(port);
  if (!pane.Start("telnet 127.0.0.1 " + std::to_string(port))) return -1;
  return e2e::AcceptWithin(listener);
}

// What the client sends on fd, read by the board until it holds text or the
// deadline passes.
std::string ReadUntil(int fd, const std::string& text) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + e2e::defaultRunLimit;
  while (got.find(text) == std::string::npos) {
    struct pollfd readable = {fd, POLLIN, 0};
    if (!e2e::PollBefore(&readable, 1, deadline)) break;
    char buffer[256];
    ssize_t count = recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    got.append(buffer, static_cast<size_t>(count));
  }
  return got;
}

const std::string doEchoAndSga = "\xFF\xFD\x01\xFF\xFD\x03";
const std::string dontEchoAndSga = "\xFF\xFE\x01\xFF\xFE\x03";
const std::string doTimingMark = "\xFF\xFD\x06";

// A telnet: line whose board did not negotiate leaves the client in line
// mode, where a key alone would never reach the door. The door asks for
// ECHO and SGA: the client sends "x" as typed, and at the end it is told
// WONT for both and agrees (DONT), back in line mode with its local echo,
// as the board's next prompt expects. Where the board had negotiated, the
// client already sends keys as typed, ignores the door's request, and is
// told nothing at the end: a timing mark the board sends afterwards is the
// first thing the client answers.
TEST_F(RealClients, TelnetClientOnAMarkedSocket) {
  if (!HaveProgram("tmux")) GTEST_SKIP() << e2e::tmuxMissing;
  if (!HaveProgram("telnet")) GTEST_SKIP() << telnetMissing;
  for (bool boardNegotiated : {false, true}) {
    SCOPED_TRACE(boardNegotiated ? "the board negotiated" : "the board did not negotiate");
    node = e2e::MakeRemoteNode(e2e::minorCount);
    int listener = -1;
    TmuxPane pane;
    int board = ConnectTelnetClient(pane, listener);
    ASSERT_GE(board, 0);
    if (boardNegotiated) {
      const std::string willEchoAndSga = "\xFF\xFB\x01\xFF\xFB\x03";
      ASSERT_EQ(send(board, willEchoAndSga.data(), willEchoAndSga.size(), 0),
                static_cast<ssize_t>(willEchoAndSga.size()));
      std::string answers = ReadUntil(board, "\xFF\xFD\x03");
      ASSERT_NE(answers.find("\xFF\xFD\x01"), std::string::npos) << testing::PrintToString(answers);
    }
    int doorEnd = dup(board);  // without close-on-exec: kelvo inherits it
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "utf8:telnet:fd:" + std::to_string(doorEnd)}}));
    close(doorEnd);
    ASSERT_TRUE(pane.WaitForText("Any key to continue.")) << pane.Screen();
    ExpectScreenInThePane(pane, e2e::minorCount);
    pane.Type("x");
    EXPECT_EQ(session.WaitForEnd().exitCode, 0) << pane.Screen();
    EXPECT_EQ(session.console.find("telnet connection"), std::string::npos);
    if (boardNegotiated) {
      ASSERT_EQ(send(board, doTimingMark.data(), doTimingMark.size(), 0),
                static_cast<ssize_t>(doTimingMark.size()));
      std::string after = ReadUntil(board, "\x06");
      EXPECT_TRUE(after == "\xFF\xFB\x06" || after == "\xFF\xFC\x06")
          << "only the answer to the timing mark: " << testing::PrintToString(after);
    } else {
      std::string after = ReadUntil(board, dontEchoAndSga);
      EXPECT_NE(after.find(dontEchoAndSga), std::string::npos) << testing::PrintToString(after);
      pane.Type("yz");
      EXPECT_TRUE(pane.WaitForText("yz")) << "the client echoes again\n" << pane.Screen();
    }
    close(board);
    close(listener);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The board asks the client to echo and to go character at a time, as a
// telnet board does, and hands the socket over before the answers are read.
TEST_F(RealClients, TelnetClientOnAnUnmarkedSocket) {
  if (!HaveProgram("tmux")) GTEST_SKIP() << e2e::tmuxMissing;
  if (!HaveProgram("telnet")) GTEST_SKIP() << telnetMissing;
  node = e2e::MakeRemoteNode(e2e::minorCount);
  int listener = -1;
  TmuxPane pane;
  int accepted = ConnectTelnetClient(pane, listener);
  ASSERT_GE(accepted, 0);
  const char negotiation[] =
      "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x18";  // WILL ECHO, WILL SGA, DO TTYPE
  ASSERT_EQ(send(accepted, negotiation, sizeof negotiation - 1, 0),
            static_cast<ssize_t>(sizeof negotiation - 1));
  int doorEnd = dup(accepted);  // without close-on-exec: kelvo inherits it
  close(accepted);
  std::string setting = "utf8:fd:" + std::to_string(doorEnd);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", setting}}));
  ASSERT_TRUE(pane.WaitForText("Any key to continue.")) << pane.Screen();
  ExpectScreenInThePane(pane, e2e::minorCount);
  pane.Type("x");
  EXPECT_EQ(session.WaitForEnd().exitCode, 0) << pane.Screen();
  EXPECT_NE(session.console.find("KELVO_COM1=" + setting +
                                 ": the caller's line is a telnet connection; "
                                 "KELVO_COM1=utf8:telnet:fd:" +
                                 std::to_string(doorEnd) + " says so from the start\r\n"),
            std::string::npos)
      << testing::PrintToString(session.console);
  close(doorEnd);
  close(listener);
}

// socat joins two ptys, as a null-modem cable joins two serial ports.
TEST_F(RealClients, PicocomOnAPtyPair) {
  if (!HaveProgram("tmux")) GTEST_SKIP() << e2e::tmuxMissing;
  if (!HaveProgram("socat"))
    GTEST_SKIP() << NotInstalled("socat", "it joins the two ptys as a null-modem cable");
  if (!HaveProgram("picocom"))
    GTEST_SKIP() << NotInstalled("picocom", "the caller's terminal program");
  node = e2e::MakeRemoteNode(e2e::majorCount);
  std::string doorLine = node + "/door-line", callerLine = node + "/caller-line";
  int errors[2];
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  std::string first = "pty,raw,echo=0,link=" + doorLine,
              second = "pty,raw,echo=0,link=" + callerLine;
  const char* argv[] = {"socat", "-d", "-d", first.c_str(), second.c_str(), nullptr};
  pid_t socat;
  ASSERT_EQ(posix_spawnp(&socat, "socat", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(errors[1]);
  // socat says when both ptys are there, then that it is relaying.
  std::string said;
  char buffer[512];
  for (ssize_t got; said.find("starting data transfer") == std::string::npos &&
                    (got = read(errors[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<size_t>(got));
  }
  ASSERT_NE(said.find("starting data transfer"), std::string::npos) << said;
  TmuxPane pane;
  ASSERT_TRUE(pane.Start("picocom -b 38400 " + callerLine));
  ASSERT_TRUE(pane.WaitForText("Terminal ready")) << pane.Screen();
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "utf8:" + doorLine}}));
  ASSERT_TRUE(pane.WaitForText("Any key to continue.")) << pane.Screen();
  ExpectScreenInThePane(pane, e2e::majorCount);
  pane.Type("x");
  EXPECT_EQ(session.WaitForEnd().exitCode, 0) << pane.Screen();
  EXPECT_EQ(session.console.find("telnet"), std::string::npos);
  kill(socat, SIGTERM);
  waitpid(socat, nullptr, 0);
  close(errors[0]);
}

}  // namespace
