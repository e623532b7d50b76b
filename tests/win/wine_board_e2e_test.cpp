// The Windows kelvo.exe under wine, called through a Windows board that
// hands it the caller's socket in DOOR32.SYS: the milestone screen with the
// same bytes as the Linux door sends, a key that ends it, a caller who hangs
// up, a call without a milestone, a handle the board did not pass, and the
// cost of a door that waits.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/remote_caller.h"
#include "tests/win/wine_board.h"

namespace {

using e2e::WineCall;

using e2e::carrierDropped;
using e2e::closing;

const e2e::Environment door32 = {{"KELVO_COM1", "door32"}};

class WineBoard : public e2e::NodeTest {
 protected:
  void SetUp() override { node = e2e::MakeRemoteNode(e2e::minorCount); }
};

// The socket arrives, the screen is drawn as on Linux, byte for byte, a key
// ends the door with 0, and the board still has its caller afterwards.
TEST_F(WineBoard, MilestoneScreenThenAKey) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, door32));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  e2e::ExpectMilestoneScreen(call.screen, e2e::minorCount);
  call.CallerSends("x");
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_TRUE(call.caller.ends_with(closing + e2e::boardAfterDoor))
      << testing::PrintToString(call.caller);
  EXPECT_EQ(call.errors, "");
  EXPECT_EQ(call.caller, e2e::LinuxDoorBytes(e2e::minorCount) + e2e::boardAfterDoor);
  // The SysOp's console got the screen too.
  EXPECT_NE(call.console.find("Any key to continue."), std::string::npos);
}

// The caller hangs up at the prompt: the carrier drops, and the door says so
// on its console and ends with 0, as on Linux.
TEST_F(WineBoard, CallerHangsUp) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, door32));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  call.CallerHangsUp();
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_TRUE(call.console.ends_with(carrierDropped)) << testing::PrintToString(call.console);
}

// No milestone: the door ends at once, sending nothing and showing nothing,
// whether the board passed its socket or its COM port (COM7, a pty).
TEST_F(WineBoard, CallWithoutAMilestone) {
  e2e::RemoveNodeDirectory(node);
  node = e2e::MakeRemoteNode("7");
  for (e2e::HandOver handOver : {e2e::passHandle, e2e::passComPort}) {
    SCOPED_TRACE(handOver == e2e::passHandle ? "a socket" : "a COM port");
    WineCall call;
    ASSERT_TRUE(call.Start(node, door32, handOver, "", 7));
    e2e::ProcessEnd end = call.WaitForEnd();
    EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
    EXPECT_EQ(call.caller, e2e::boardAfterDoor);
    EXPECT_EQ(call.console, "");
    EXPECT_EQ(call.errors, "");
  }
}

// A board that names its socket on line 2 but does not let the door inherit
// it: the number is no socket of the door's (no handle at all, or one of its
// own files, as the numbers fall), which ends with 6 (invalid handle) and
// says so, before it sends the caller anything.
TEST_F(WineBoard, AHandleThatWasNotPassed) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, door32, e2e::withholdHandle));
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 6) << call.boardErrors;
  EXPECT_NE(call.errors.find("KELVO_COM1=door32: "), std::string::npos) << call.errors;
  EXPECT_NE(call.errors.find("DOOR32.SYS line 2: "), std::string::npos) << call.errors;
  EXPECT_TRUE(call.errors.find(" is not an open descriptor") != std::string::npos ||
              call.errors.find(" is not a socket, and line 1 says 2") != std::string::npos)
      << call.errors;
  EXPECT_EQ(call.caller, e2e::boardAfterDoor);
}

// A door waiting for its caller's key sleeps in its wait: over two seconds
// at the prompt its process uses no more than a few clock ticks.
TEST_F(WineBoard, AWaitingDoorCostsNothing) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, door32));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  long before = call.DoorCpuTicks();
  ASSERT_GE(before, 0) << "the door's process was not found";
  EXPECT_TRUE(call.CallerQuietFor(std::chrono::seconds(2)));
  long after = call.DoorCpuTicks();
  EXPECT_LE(after - before, 5) << "ticks of " << sysconf(_SC_CLK_TCK) << " a second";
  call.CallerSends("x");
  EXPECT_EQ(call.WaitForEnd().exitCode, 0) << call.errors << call.boardErrors;
}

// telnet:door32, the raw telnet connection a board hands over: the door
// asks for character mode, the caller's client agrees before its key, and
// at the end the door takes back what it turned on, byte for byte as the
// Linux door does.
TEST_F(WineBoard, TelnetLineNegotiatesAsOnLinux) {
  const std::string agree = "\xFF\xFD\x01\xFF\xFD\x03";  // DO ECHO, DO SUPPRESS-GO-AHEAD
  WineCall call;
  ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", "telnet:door32"}}));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  EXPECT_TRUE(call.caller.starts_with("\xFF\xFB\x01\xFF\xFB\x03"))  // WILL ECHO, WILL SGA
      << testing::PrintToString(call.caller.substr(0, 12));
  call.CallerSends(agree + "x");
  EXPECT_EQ(call.WaitForEnd().exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_TRUE(call.caller.ends_with("\xFF\xFC\x01\xFF\xFC\x03" + e2e::boardAfterDoor))
      << testing::PrintToString(call.caller.substr(call.caller.size() - 20));
  EXPECT_EQ(call.caller, e2e::LinuxDoorBytes(e2e::minorCount, "telnet:door32", agree + "x") +
                             e2e::boardAfterDoor);
}

// stdio, the caller on the door's standard input and output as a board's
// standard-I/O entry passes them (pipes here): the same bytes as the Linux
// door's, none of the SysOp's console among them, a waiting door asleep, a
// key ends it with 0; and
// a caller who hangs up ends the door's input, which drops the carrier.
TEST_F(WineBoard, StdioPipesAsOnLinux) {
  const e2e::Environment stdio = {{"KELVO_COM1", "stdio"}};
  WineCall call;
  ASSERT_TRUE(call.Start(node, stdio, e2e::stdioPipes));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  e2e::ExpectMilestoneScreen(call.screen, e2e::minorCount);
  // The pipe's reader thread signals the wait: the waiting door sleeps.
  long before = call.DoorCpuTicks();
  ASSERT_GE(before, 0) << "the door's process was not found";
  EXPECT_TRUE(call.CallerQuietFor(std::chrono::seconds(1)));
  EXPECT_LE(call.DoorCpuTicks() - before, 5) << "ticks of " << sysconf(_SC_CLK_TCK) << " a second";
  call.CallerSends("x");
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_EQ(call.errors, "");
  EXPECT_EQ(call.caller, e2e::LinuxDoorBytes(e2e::minorCount) + e2e::boardAfterDoor);

  WineCall leaving;
  ASSERT_TRUE(leaving.Start(node, {{"KELVO_COM1", "stdio"}, {"KELVO_CONSOLE", "console.txt"}},
                            e2e::stdioPipes));
  ASSERT_TRUE(leaving.WaitForPrompt()) << leaving.screen.ScreenText();
  leaving.CallerHangsUp();
  end = leaving.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << leaving.errors << leaving.boardErrors;
  std::string shown = e2e::ReadWholeFile(node + "/console.txt");
  EXPECT_TRUE(shown.ends_with(carrierDropped)) << testing::PrintToString(shown);
}

// DOOR32.SYS kind 0 (local), as the board's standard-I/O entry writes it,
// is the caller on standard input and output, as on Linux: the same bytes,
// and none of the SysOp's console among them.
TEST_F(WineBoard, Door32KindZeroIsStandardIO) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, door32, e2e::stdioPipes));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  call.CallerSends("x");
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_EQ(call.errors, "");
  EXPECT_EQ(call.caller, e2e::LinuxDoorBytes(e2e::minorCount) + e2e::boardAfterDoor);
}

// A board that has stopped reading the door's standard output (its pipe
// full from the start): the door's writes never block it, its transmitter
// stays full, so the screen stops before its prompt and the door sleeps;
// the caller hanging up then ends it with the writer still stuck, and it
// exits. (The 60-second end of a full transmitter is the driver's, the same
// as on Linux: RemoteTimeouts.CallerWhoStopsReadingStallsTheTransmitter.)
TEST_F(WineBoard, StdioBoardThatStopsReadingStallsTheTransmitter) {
  auto console = [this] { return e2e::ReadWholeFile(node + "/console.txt"); };
  WineCall call;
  ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", "stdio"}, {"KELVO_CONSOLE", "console.txt"}},
                         e2e::stdioUnread));
  EXPECT_TRUE(call.CallerQuietFor(std::chrono::seconds(2)));
  long before = call.DoorCpuTicks();
  ASSERT_GE(before, 0) << "the door's process was not found";
  EXPECT_TRUE(call.CallerQuietFor(std::chrono::seconds(1)));
  EXPECT_LE(call.DoorCpuTicks() - before, 5) << "ticks of " << sysconf(_SC_CLK_TCK) << " a second";
  std::string stalled = console();
  EXPECT_NE(stalled.find("Sample Caller"), std::string::npos) << "the screen begun";
  EXPECT_EQ(stalled.find("Any key to continue."), std::string::npos)
      << "the screen stalled before its last line";
  call.CallerHangsUp();
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_TRUE(console().ends_with(carrierDropped)) << testing::PrintToString(console());
}

// tcp:HOST:PORT, a listener of the board's (as ENiGMA½'s io: socket): the
// door connects, draws the same bytes, ends on a key and closes its own
// connection in order; nobody listening is exit code 2.
TEST_F(WineBoard, TcpToTheBoardsListener) {
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  std::string setting = "tcp:127.0.0.1:" + std::to_string(port);
  e2e::WineProgram door = e2e::StartUnderWine(KELVO_WIN_KELVO, {}, node, {{"KELVO_COM1", setting}});
  int caller = e2e::AcceptWithin(listener);
  ASSERT_GE(caller, 0);
  e2e::CallerScreen screen;
  std::string bytes;
  char buffer[4096];
  while (bytes.find("Any key to continue. ") == std::string::npos) {
    ssize_t got = read(caller, buffer, sizeof buffer);
    ASSERT_GT(got, 0) << testing::PrintToString(bytes);
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ASSERT_EQ(write(caller, "x", 1), 1);
  for (ssize_t got; (got = read(caller, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  screen.Feed(bytes);
  e2e::WineRun end = e2e::WaitUnderWine(door);
  EXPECT_EQ(end.end.exitCode, 0) << end.errors;
  e2e::ExpectMilestoneScreen(screen, e2e::minorCount);
  EXPECT_EQ(bytes, e2e::LinuxDoorBytes(e2e::minorCount));
  close(caller);

  close(listener);  // nobody there now
  e2e::WineProgram refused =
      e2e::StartUnderWine(KELVO_WIN_KELVO, {}, node, {{"KELVO_COM1", setting}});
  e2e::WineRun failed = e2e::WaitUnderWine(refused);
  EXPECT_EQ(failed.end.exitCode, 2);
  EXPECT_NE(failed.errors.find(setting + ": Connection refused"), std::string::npos)
      << failed.errors;
}

}  // namespace
