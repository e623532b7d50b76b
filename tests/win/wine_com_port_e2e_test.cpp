// The Windows kelvo.exe under wine with its caller on a COM port: a pty that
// the tests' wine prefix maps to COMn, its master held by the test as the
// caller's modem. The board passes its open port in DOOR32.SYS (kind 1), or
// leaves it for the door to open by name; the screen is the Linux door's,
// byte for byte, and what is no COM port is refused before anything is
// sent (a call without a milestone is WineBoard's, on a socket and a port). Wine gives a pty no
// modem status, so the carrier is taken as there (a real port's carrier, WaitCommEvent and DTR are
// for a real Windows).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/remote_caller.h"
#include "tests/win/wine_board.h"

namespace {

using e2e::WineCall;

// Each test its own COM port: ctest runs them side by side in one prefix.
// (COM7 is WineBoard.CallWithoutAMilestone's, COM10 WineCheck's.)
enum TestPort : int { screenPort = 5, refusalPort, waitingPort = 8, hangUpPort };
using e2e::carrierDropped;

class WineComPort : public e2e::NodeTest {
 protected:
  void SetUp() override { node = e2e::MakeRemoteNode(e2e::minorCount); }
};

// The milestone screen on the port, the Linux door's bytes exactly, a key
// that ends it with 0, and the board's port still the board's after, with
// the settings the board gave it (the board checks them): passed in
// DOOR32.SYS, overlapped or not, or opened by the door by each form of its
// name and closed again for the board.
TEST_F(WineComPort, MilestoneScreenThenAKeyAsOnLinux) {
  const std::string com = "COM" + std::to_string(screenPort);
  struct Case {
    const char* what;
    e2e::HandOver handOver;
    std::string setting;
  };
  const Case cases[] = {
      {"DOOR32.SYS kind 1, the board's handle", e2e::passComPort, "door32"},
      {"DOOR32.SYS kind 1, a handle not overlapped", e2e::passSynchronousComPort, "door32"},
      {"the port's name", e2e::comPortByName, com},
      {"the port's device name", e2e::comPortByName, "\\\\.\\" + com},
  };
  const std::string linuxBytes = e2e::LinuxDoorBytes(e2e::minorCount);
  ASSERT_NE(linuxBytes, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WineCall call;
    ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", c.setting}}, c.handOver, "", screenPort));
    ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
    e2e::ExpectMilestoneScreen(call.screen, e2e::minorCount);
    call.CallerSends("x");
    e2e::ProcessEnd end = call.WaitForEnd();
    EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
    EXPECT_EQ(call.errors, "");
    EXPECT_EQ(call.caller, linuxBytes + e2e::boardAfterDoor);
    EXPECT_NE(call.console.find("Any key to continue."), std::string::npos);
  }
}

// What is no COM port of the board's is refused with the setting, the value
// and why, before the caller gets a byte; the exit codes are Linux's for
// the same faults (6 a handle not passed, 5 not a device, 2 nothing there).
TEST_F(WineComPort, WhatIsNoPortIsRefused) {
  struct Case {
    const char* what;
    e2e::HandOver handOver;
    std::string setting;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"a handle named in DOOR32.SYS but not passed", e2e::withholdComPort, "door32", 6,
       " is not an open descriptor"},
      {"a file passed as kind 1", e2e::fileAsComPort, "door32", 6,
       " is a regular file, not a COM port, and line 1 says 1 (serial)"},
      {"a regular file by name", e2e::comPortByName, e2e::WindowsPath(node + "/ZAKELVO.CFG"), 5,
       ": a regular file, not a device: a line is a COM port (COM5, \\\\.\\COM12)"},
      {"a directory by name", e2e::comPortByName, e2e::WindowsPath(node), 5,
       ": a directory, not a device"},
      {"a COM port the machine lacks", e2e::comPortByName, "COM199", 2,
       "KELVO_COM1=COM199: no such COM port (error 2): name one this computer has"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WineCall call;
    ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", c.setting}}, c.handOver, "", refusalPort));
    e2e::ProcessEnd end = call.WaitForEnd();
    EXPECT_EQ(end.exitCode, c.exitCode) << call.errors << call.boardErrors;
    EXPECT_TRUE(call.errors.starts_with("KELVO_COM1=")) << call.errors;
    EXPECT_NE(call.errors.find(c.message), std::string::npos) << call.errors;
    EXPECT_EQ(call.caller, e2e::boardAfterDoor);
  }
}

// A door waiting for its caller's key on a COM port sleeps: over two
// seconds at the prompt it uses no more than a few clock ticks.
TEST_F(WineComPort, AWaitingDoorCostsNothing) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", "door32"}}, e2e::passComPort, "", waitingPort));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  long before = call.DoorCpuTicks();
  ASSERT_GE(before, 0) << "the door's process was not found";
  EXPECT_TRUE(call.CallerQuietFor(std::chrono::seconds(2)));
  EXPECT_LE(call.DoorCpuTicks() - before, 5) << "ticks of " << sysconf(_SC_CLK_TCK) << " a second";
  call.CallerSends("x");
  EXPECT_EQ(call.WaitForEnd().exitCode, 0) << call.errors << call.boardErrors;
}

// The caller's modem hangs up (the pty's master closes): the port fails the
// door's read, the carrier drops, and the door ends with 0, as on Linux.
TEST_F(WineComPort, CallerHangsUp) {
  WineCall call;
  ASSERT_TRUE(call.Start(node, {{"KELVO_COM1", "door32"}}, e2e::passComPort, "", hangUpPort));
  ASSERT_TRUE(call.WaitForPrompt()) << call.screen.ScreenText();
  call.CallerHangsUp();
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_TRUE(call.console.ends_with(carrierDropped)) << testing::PrintToString(call.console);
}

}  // namespace
