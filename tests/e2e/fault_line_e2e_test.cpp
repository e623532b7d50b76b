// The caller's connection lost after every 50th byte of the milestone screen,
// with the built kelvo: every run ends with exit code 0 and the carrier's
// report, never by a signal, and the SysOp's keyboard gets its modes back.
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

using e2e::carrierDropped;

// Reads from fd until it has given count bytes in all, its end, or the limit.
std::string ReadBytes(int fd, size_t count, std::chrono::seconds limit) {
  std::string bytes;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[64];
    ssize_t got = recv(fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

// Four message lines of 79 characters on the major milestone: a screen of
// some 1200 bytes, most of which are still to go when the caller leaves early.
void WriteLongMessages(const std::string& node) {
  std::string config = "100\r\n1000\r\n" + std::string(79, 'B') + "\r\nMinor\r\n";
  for (char c : std::string("5678")) config += std::string(79, c) + "\r\n";
  std::ofstream(node + "/ZAKELVO.CFG", std::ios::binary | std::ios::trunc) << config;
}

struct Call {
  std::string node;
  e2e::PtyPair keyboard;
  struct termios keyboardBefore = {};
  int listener = -1;
  uint16_t port = 0;
  RemoteSession session;

  bool Start(const std::string& count) {
    node = e2e::MakeRemoteNode(count, std::string(79, 'B'));
    WriteLongMessages(node);
    keyboard = e2e::OpenPty();
    if (tcgetattr(keyboard.slave, &keyboardBefore) != 0) return false;
    listener = e2e::ListenTcp(port);
    return session.Start(node, {{"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)},
                                {"KELVO_KEYBOARD", keyboard.slavePath}});
  }
  void ExpectKeyboardBack() {
    struct termios now;
    ASSERT_EQ(tcgetattr(keyboard.slave, &now), 0);
    EXPECT_TRUE(e2e::SameModes(now, keyboardBefore))
        << "now    " << e2e::DescribeModes(now) << "\nbefore "
        << e2e::DescribeModes(keyboardBefore);
  }
  ~Call() {
    if (listener >= 0) close(listener);
    close(keyboard.master);
    close(keyboard.slave);
    e2e::RemoveNodeDirectory(node);
  }
};

// How many bytes the caller gets up to the prompt, from a call that runs to it.
size_t ScreenBytes() {
  Call call;
  EXPECT_TRUE(call.Start(e2e::majorCount));
  call.session.WatchCaller(e2e::AcceptWithin(call.listener));
  EXPECT_TRUE(call.session.WaitForPrompt());
  size_t bytes = call.session.caller.size();
  call.session.CallerSends("x");
  EXPECT_EQ(call.session.WaitForEnd().exitCode, 0);
  return bytes;
}

TEST(LineFaults, ConnectionLostAfterEvery50thByteOfTheScreen) {
  size_t screenBytes = ScreenBytes();
  ASSERT_GT(screenBytes, 1100u);
  for (size_t cut = 50; cut < screenBytes; cut += 50) {
    SCOPED_TRACE("connection lost after " + std::to_string(cut) + " of " +
                 std::to_string(screenBytes) + " bytes");
    Call call;
    ASSERT_TRUE(call.Start(e2e::majorCount));
    int caller = e2e::AcceptWithin(call.listener);
    ASSERT_GE(caller, 0);
    EXPECT_EQ(ReadBytes(caller, cut, e2e::defaultRunLimit).size(), cut);
    close(caller);
    e2e::ProcessEnd end = call.session.WaitForEnd();
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(call.session.console.ends_with(carrierDropped))
        << testing::PrintToString(call.session.console);
    EXPECT_EQ(call.session.errors, "");
    call.ExpectKeyboardBack();
  }
}

}  // namespace
