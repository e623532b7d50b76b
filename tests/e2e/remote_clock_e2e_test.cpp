// The built kelvo's clock with a remote caller: a door that waits out its two
// minutes sleeps through them, waking a handful of times rather than at every
// tick, and a step of the wall clock under a running door (an NTP step, a
// sysop's date -s) moves none of its waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::RemoteSession;

constexpr char prompt[] = "Any key to continue. ";
using e2e::closing;
constexpr char f9[] = "\x1B[20~";
constexpr char telnetNop[] = "\xFF\xF1";

class RemoteClock : public e2e::NodeTest {};

// The end of what reached a side, for a failure's message.
std::string Tail(const std::string& text) {
  return text.size() > 80 ? text.substr(text.size() - 80) : text;
}

// The whole run, from the start to the end after two minutes with its bell,
// at a tenfold clock (12 s), at which a sleep to the next tick still sleeps:
// the door sleeps to the bell, to the end and hardly else, where one woken
// by every tick would wake some 2,200 times.
TEST_F(RemoteClock, TwoMinutesOfWaitingWakeAHandfulOfTimes) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  if (!e2e::SleepsSpedUp())
    GTEST_SKIP() << "under qemu-user libfaketime speeds the clock, not the sleeps";
  node = e2e::MakeRemoteNode(e2e::minorCount);
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  e2e::Environment environment = e2e::FastClock(10);
  environment.push_back({"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)});
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, environment));
  session.WatchCaller(e2e::AcceptWithin(listener));
  e2e::ProcessEnd end = session.WaitForEnd(std::chrono::seconds(60));
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_TRUE(session.caller.ends_with(std::string(prompt) + "\x07\x07\r\n"))
      << testing::PrintToString(session.caller);
  EXPECT_GE(end.wakeUps, 0);
  EXPECT_LE(end.wakeUps, 10);
  close(listener);
}

// A waiting door on the nights the clocks change, at a hundredfold clock, in
// a zone whose rule is written out (no time-zone files needed): forward at
// 2:00, back at 3:00. On those days the real time since midnight is an hour
// off the hands' time of day. A count kept from it would restart at the
// midnight after 23 hours an hour short of a BIOS day, read as a day gone
// (rung and ended at once), and stand at its last tick through the last
// hour of 25 (the bell an hour late). The bell must come a minute after the
// prompt and the end a minute after the bell; the upper bound, half an hour
// at this speed, catches only a gross fault.
TEST_F(RemoteClock, WaitsOnTheNightsTheClocksChange) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  if (!e2e::SleepsSpedUp())
    GTEST_SKIP() << "under qemu-user libfaketime speeds the clock, not the sleeps";
  struct Case {
    const char* what;
    const char* start;
    int secondsToMidnight;  // from start; 0: no midnight within the wait
  } cases[] = {
      {"across the midnight after the clocks went forward", "2026-03-29 23:58:30", 90},
      {"across the midnight after the clocks went back", "2026-10-25 23:58:30", 90},
      {"in the last hour of the day the clocks went back", "2026-10-25 23:00:30", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    e2e::Environment environment = e2e::FastClock(100, c.start);
    environment.push_back({"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"});
    environment.push_back({"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)});
    RemoteSession session;
    Clock::time_point started = Clock::now();
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(e2e::AcceptWithin(listener));
    ASSERT_TRUE(session.WaitForCaller(prompt));
    Clock::time_point shown = Clock::now();
    // The wall clock runs a hundredfold from the start given, from kelvo's
    // first look at it, after started: midnight is still to come.
    if (c.secondsToMidnight > 0) {
      ASSERT_LT(std::chrono::duration<double>(shown - started).count() * 100, c.secondsToMidnight)
          << "kelvo came to its wait too slowly to wait across midnight";
    }
    ASSERT_TRUE(session.WaitForCaller(std::string(prompt) + "\x07"));
    double bellSeconds = std::chrono::duration<double>(Clock::now() - shown).count();
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    double endSeconds = std::chrono::duration<double>(Clock::now() - shown).count();
    EXPECT_GE(bellSeconds, 0.5);
    EXPECT_LE(bellSeconds, 20.0) << "late by far more than the run could account for";
    EXPECT_GE(endSeconds - bellSeconds, 0.5);
    EXPECT_TRUE(session.caller.ends_with(std::string(prompt) + "\x07\x07\r\n"))
        << testing::PrintToString(Tail(session.caller));
    close(listener);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The caller's key after the wall clock was stepped while the door waited
// for it: back a second (read from the wall clock, a midnight crossed, a
// whole day gone) or on six hours. Either would ring the bell and end the
// wait at the door's next look at its clock. The door sleeps to its bell, so
// a telnet NOP, which is no key, wakes it; once it has gone to sleep twice
// since the step it has looked in between, and then the key comes.
TEST_F(RemoteClock, WallClockSteppedDuringTheKeyWaitRingsNothing) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  for (const char* step : {"-1", "+6h"}) {
    SCOPED_TRACE(std::string("wall clock stepped by ") + step);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    std::string offsetFile = node + "/clock-offset";
    e2e::StepWallClock(offsetFile, "+0");
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    e2e::Environment environment = e2e::SteppableWallClock(offsetFile);
    environment.push_back({"KELVO_COM1", "telnet:tcp:127.0.0.1:" + std::to_string(port)});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(e2e::AcceptWithin(listener));
    ASSERT_TRUE(session.WaitForPrompt());
    e2e::StepWallClock(offsetFile, step);
    long sleeps = session.Sleeps();
    ASSERT_GE(sleeps, 0);
    for (long more : {1, 2}) {
      session.CallerSends(telnetNop);
      ASSERT_TRUE(session.WaitForSleeps(sleeps + more))
          << "the door ended as it looked: " << testing::PrintToString(Tail(session.caller));
    }
    session.CallerSends("x");
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(Tail(session.caller));
    EXPECT_EQ(session.caller.find('\x07'), std::string::npos) << "rung";
    EXPECT_EQ(session.console.find("Program timeout"), std::string::npos)
        << testing::PrintToString(Tail(session.console));
    close(listener);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// F9's hang-up holds DTR down for 55 ticks (about 3 s), on the real steady
// clock here, while the test steps the wall clock back a second or an hour,
// or on an hour, as the pause begins; a key, which the pause leaves in the
// BIOS buffer, then wakes the door to look at its clock. Read from the wall
// clock, any step would end the pause at once (a step back reads as a
// midnight crossed); a count that stood still until the wall clock caught up
// would hold it an hour. The upper bound only catches that: it is no measure
// of speed.
TEST_F(RemoteClock, WallClockSteppedDuringTheHangUpMovesNothing) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  for (const char* step : {"-1", "-1h", "+1h"}) {
    SCOPED_TRACE(std::string("wall clock stepped by ") + step);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    std::string offsetFile = node + "/clock-offset";
    e2e::StepWallClock(offsetFile, "+0");
    e2e::PtyPair keyboard = e2e::OpenPty();
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    e2e::Environment environment = e2e::SteppableWallClock(offsetFile);
    environment.push_back({"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)});
    environment.push_back({"KELVO_KEYBOARD", keyboard.slavePath});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(e2e::AcceptWithin(listener));
    ASSERT_TRUE(session.WaitForPrompt());
    ASSERT_EQ(write(keyboard.master, f9, sizeof f9 - 1), static_cast<ssize_t>(sizeof f9 - 1));
    // The door closes its connection as DTR goes down, at the pause's start.
    ASSERT_TRUE(session.WaitUntil([&] { return session.callerClosed; }));
    Clock::time_point pauseStart = Clock::now();
    e2e::StepWallClock(offsetFile, step);
    ASSERT_EQ(write(keyboard.master, "x", 1), 1);
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    double pauseSeconds = std::chrono::duration<double>(Clock::now() - pauseStart).count();
    EXPECT_GE(pauseSeconds, 2.0);
    EXPECT_LE(pauseSeconds, 20.0);
    EXPECT_TRUE(session.caller.ends_with("\x07")) << testing::PrintToString(session.caller);
    close(listener);
    close(keyboard.master);
    close(keyboard.slave);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

}  // namespace
