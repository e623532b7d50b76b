// The built kelvo's time-outs with a remote caller, its clock sped up by
// libfaketime: the bell after a minute of silence and the end after two, a
// telnet caller whose negotiation never counts as a key, and a caller who
// has stopped reading, which stalls the transmitter into the 60-second end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/e2e/remote_caller.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::RemoteSession;

constexpr char prompt[] = "Any key to continue. ";
constexpr char noInput[] =
    "\x1B[2JProgram timeout.  No input for 2 minutes.\r\nReturning control to BBS.\r\n";

class RemoteTimeouts : public e2e::NodeTest {};

// One bell after more than 60 seconds, then BEL CR LF and the end after more
// than 120. At a hundredfold clock a minute is 0.6 s: neither may come sooner.
TEST_F(RemoteTimeouts, OneBellThenTheEndAfterTwoMinutes) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  if (!e2e::SleepsSpedUp())
    GTEST_SKIP() << "under qemu-user libfaketime speeds the clock, not the sleeps";
  for (bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "telnet caller that keeps negotiating" : "plain caller");
    node = e2e::MakeRemoteNode(e2e::minorCount);
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    e2e::Environment environment = e2e::FastClock();
    environment.push_back({"KELVO_COM1", (telnet ? "telnet:tcp:127.0.0.1:" : "tcp:127.0.0.1:") +
                                             std::to_string(port)});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(e2e::AcceptWithin(listener));
    // The client agrees to the door's ECHO, and offers NAWS.
    if (telnet) {
      ASSERT_TRUE(session.WaitForCaller("\xFF\xFB\x01\xFF\xFB\x03"));
      session.CallerSends(std::string("\xFF\xFD\x01\xFF\xFB\x1F", 6));
    }
    ASSERT_TRUE(session.WaitForCaller(prompt));
    Clock::time_point shown = Clock::now();
    if (telnet) session.CallerSends(std::string("\xFF\xF1\xFF\xFA\x18\x00xterm\xFF\xF0", 12));
    ASSERT_TRUE(session.WaitForCaller(std::string(prompt) + "\x07"));
    double bellSeconds = std::chrono::duration<double>(Clock::now() - shown).count();
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    double endSeconds = std::chrono::duration<double>(Clock::now() - shown).count();
    EXPECT_GE(bellSeconds, 0.5);
    EXPECT_GE(endSeconds, 1.0);
    // On the way out the client gets its local echo back.
    EXPECT_TRUE(session.caller.ends_with(std::string(prompt) + "\x07\x07\r\n" +
                                         (telnet ? "\xFF\xFC\x01" : "")))
        << testing::PrintToString(session.caller);
    EXPECT_TRUE(session.console.ends_with(noInput)) << testing::PrintToString(session.console);
    close(listener);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The caller's side holds all it will take and reads no more: the queue
// fills while the screen is drawn, the transmitter stays full, and after 60
// seconds the door ends with the carrier still there.
TEST_F(RemoteTimeouts, CallerWhoStopsReadingStallsTheTransmitter) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  if (!e2e::SleepsSpedUp())
    GTEST_SKIP() << "under qemu-user libfaketime speeds the clock, not the sleeps";
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::SocketPair pair = e2e::OpenSocketPair();
  e2e::FillUntilFull(pair.doorEnd);
  e2e::Environment environment = e2e::FastClock();
  environment.push_back({"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)});
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, environment));
  close(pair.doorEnd);
  EXPECT_EQ(session.WaitForEnd().exitCode, 0);
  EXPECT_TRUE(session.console.ends_with(noInput)) << testing::PrintToString(session.console);
  EXPECT_EQ(session.console.find("\x07"), std::string::npos) << "no bell: not the key wait's end";
  EXPECT_EQ(session.console.find("Any key to continue."), std::string::npos)
      << "the screen stalled before its last line";
  close(pair.callerEnd);
}

}  // namespace
