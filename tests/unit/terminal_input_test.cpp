// Input: local keys through the BIOS, DoorReadKey's waits with the bell, the
// time-out and the carrier watch, and the SysOp's function keys, on the
// scripted PC with its clock moving a tick per reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "serial/uart_driver.h"
#include "support/ansi_screen.h"
#include "support/door_test.h"

namespace {

using scripted::PortWrite;

constexpr uint8_t scanF1 = 0x3B;
constexpr double ticksPerSecond = 18.2;

void Pump(int steps = 8) {
  for (int i = 0; i < steps; ++i) PortIn(0x80);
}

// COM1 on IRQ 4 (the session's defaults) with a remote caller, the port open.
void OpenRemoteSession() {
  doorSession.localOnly = 0;
  doorSession.echoLocal = 1;
  doorSession.screenLines = 24;
  ComOpen();
}

std::vector<PortWrite> WritesTo(uint16_t port) {
  std::vector<PortWrite> found;
  for (const PortWrite& w : scripted::PortWrites()) {
    if (w.port == port) found.push_back(w);
  }
  return found;
}

// The ticks at which each bell went out on the line.
std::vector<uint32_t> BellTicks() {
  std::vector<uint32_t> ticks;
  for (const PortWrite& w : WritesTo(0x3F8)) {
    if (w.value == 0x07) ticks.push_back(w.tick);
  }
  return ticks;
}

AnsiScreen Rendered(const std::string& bytes) {
  AnsiScreen screen;
  screen.Feed(bytes);
  return screen;
}

// After every end: the vector put back, the UART still enabled and, unless
// hung up, the caller still connected.
void ExpectPortClosed(InterruptHandler powerOn, uint8_t mcr = 0x0B) {
  EXPECT_EQ(DosGetVector(0x0C), powerOn);
  EXPECT_EQ(scripted::UartRegister(0, 1), 0x01);
  EXPECT_EQ(scripted::UartRegister(0, 4), mcr);
}

class TerminalInputTest : public OpenPortTest {
 protected:
  void StartCase() override {
    OpenPortTest::StartCase();
    powerOn = DosGetVector(0x0C);
    scripted::SetTicksPerPoll(1);
  }

  InterruptHandler powerOn = nullptr;
};

TEST_F(TerminalInputTest, LocalKeys) {
  EXPECT_FALSE(LocalKeyReady());
  scripted::KeyAt(0, 'a', 0x1E);
  scripted::KeyAt(0, 0, scanF1);
  Pump(1);
  EXPECT_TRUE(LocalKeyReady());
  EXPECT_EQ(LocalReadKey(), 'a');
  EXPECT_EQ(doorSession.extendedKey, 0);
  EXPECT_EQ(LocalReadKey(), static_cast<char>(scanF1));
  EXPECT_EQ(doorSession.extendedKey, 1);
  EXPECT_FALSE(LocalKeyReady());
}

// Remote bytes come back as they are, "C" and "D" included: only local
// extended keys are SysOp commands.
TEST_F(TerminalInputTest, ReceivedBytesAreReturnedAsTheyAre) {
  OpenRemoteSession();
  scripted::CallerSendsAt(100, std::string("CD\0x", 4));
  std::string keys;
  for (int i = 0; i < 4; ++i) keys.push_back(DoorReadKey());
  EXPECT_EQ(keys, std::string("CD\0x", 4));
  EXPECT_EQ(scripted::LineOutput(), "");
  EXPECT_EQ(doorSession.extendedKey, 0);
}

TEST_F(TerminalInputTest, ReceivedByteBeatsALocalKeyWhichStaysForTheNextCall) {
  OpenRemoteSession();
  scripted::KeyAt(10, 'k', 0x25);
  scripted::CallerSendsAt(10, "r");
  EXPECT_EQ(DoorReadKey(), 'r');
  EXPECT_TRUE(LocalKeyReady());
  EXPECT_EQ(DoorReadKey(), 'k');
  EXPECT_FALSE(LocalKeyReady());
}

TEST_F(TerminalInputTest, CarrierLossBeatsAWaitingByte) {
  OpenRemoteSession();
  scripted::CallerSendsAt(10, "r");
  scripted::SetCarrierAt(10, false);
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);
  EXPECT_TRUE(ComByteReady());  // never returned
  EXPECT_EQ(scripted::LineOutput(), "");
  AnsiScreen local = Rendered(scripted::Console());
  EXPECT_EQ(local.Text(), "Program timeout.  Carrier Dropped.\nReturning control to BBS.\n");
  ExpectPortClosed(powerOn);
}

// One bell after more than 60 whole seconds, the end after more than 120
// with BEL CR LF, both measured from the start of the call.
TEST_F(TerminalInputTest, BellOnceAfterAMinuteEndAfterTwo) {
  OpenRemoteSession();
  scripted::CallerSendsAt(500, "a");
  ASSERT_EQ(DoorReadKey(), 'a');
  uint32_t callStart = scripted::Ticks();
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);

  EXPECT_EQ(scripted::LineOutput(), "\a\a\r\n");
  std::vector<uint32_t> bells = BellTicks();
  ASSERT_EQ(bells.size(), 2u);
  EXPECT_GT(bells[0] - callStart, 60 * ticksPerSecond);
  EXPECT_LT(bells[0] - callStart, 62 * ticksPerSecond);
  EXPECT_GT(bells[1] - callStart, 120 * ticksPerSecond);
  EXPECT_LT(bells[1] - callStart, 122 * ticksPerSecond);
  AnsiScreen local = Rendered(scripted::Console());
  EXPECT_EQ(local.Text(), "Program timeout.  No input for 2 minutes.\nReturning control to BBS.\n");
  EXPECT_EQ(local.Bells(), 2);
  ExpectPortClosed(powerOn);
}

// A carrier lost before the minute is up ends the wait without a bell.
TEST_F(TerminalInputTest, NoBellWithoutCarrier) {
  OpenRemoteSession();
  scripted::SetCarrierAt(1000, false);
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);
  EXPECT_EQ(scripted::LineOutput(), "");
  EXPECT_GE(scripted::Ticks(), 1000u);
  EXPECT_LE(scripted::Ticks(), 1002u);
  EXPECT_EQ(Rendered(scripted::Console()).RowText(1), "Program timeout.  Carrier Dropped.");
  ExpectPortClosed(powerOn);
}

TEST_F(TerminalInputTest, KeyAtTheMomentOfTheLimitIsReturned) {
  OpenRemoteSession();
  // The first tick at which more than 120 whole seconds have passed.
  uint32_t limit = static_cast<uint32_t>(121 * ticksPerSecond) + 1;
  scripted::KeyAt(limit, 'k', 0x25);
  EXPECT_EQ(DoorReadKey(), 'k');
  EXPECT_EQ(scripted::LineOutput(), "\a");
}

// With carrierCheck off a dropped carrier never ends the wait: the bell
// comes, and only the two minutes end it, as a quiet caller.
TEST_F(TerminalInputTest, CarrierCheckOff) {
  doorSession.carrierCheck = 0;
  OpenRemoteSession();
  scripted::SetCarrierAt(100, false);
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);
  EXPECT_EQ(scripted::LineOutput(), "\a\a\r\n");
  EXPECT_GT(scripted::Ticks(), 120 * ticksPerSecond);
  EXPECT_EQ(Rendered(scripted::Console()).RowText(1), "Program timeout.  No input for 2 minutes.");
}

// The carrier drops and is back before the checks after the wait: nothing is
// there to return, so the wait goes on, on the same clock, and the next byte
// is the key. A stand-in handler on the line's vector throws away the byte
// that comes with the drop and brings the carrier back as its last act, so
// the wait sees the drop and the checks after it see the carrier.
int bounceCalls = 0;
void BounceHandler() {
  if (++bounceCalls > 1) {
    ComInterrupt();
    return;
  }
  PortIn(0x3FA);
  PortIn(0x3F8);
  PortOut(0x20, 0x20);
  scripted::SetCarrierAt(scripted::Ticks(), true);
}

TEST_F(TerminalInputTest, CarrierThatComesBackBeforeTheChecksWaitsAgain) {
  OpenRemoteSession();
  DosSetVector(0x0C, BounceHandler);
  bounceCalls = 0;
  // After the bell, so the wait that goes on must not ring again.
  scripted::SetCarrierAt(1500, false);
  scripted::CallerSendsAt(1500, "-");
  scripted::CallerSendsAt(2000, "z");
  char key = 0;
  EXPECT_EQ(scripted::Run([&] { key = DoorReadKey(); }), -1);
  EXPECT_EQ(key, 'z');
  EXPECT_EQ(bounceCalls, 2);
  EXPECT_EQ(scripted::LineOutput(), "\a");
  EXPECT_GE(scripted::Ticks(), 2000u);
  DosSetVector(0x0C, ComInterrupt);
}

TEST_F(TerminalInputTest, FunctionKeyOtherThanF9OrF10GivesZero) {
  struct Case {
    bool remote;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    StartCase();
    if (c.remote) OpenRemoteSession();
    scripted::KeyAt(5, 0, scanF1);
    scripted::SetTicks(5);
    EXPECT_EQ(DoorReadKey(), 0) << "remote " << c.remote;
    EXPECT_EQ(doorSession.extendedKey, 0) << "remote " << c.remote;
  }
}

// A local session waits on the keyboard alone: no clock, no bell, no
// carrier, no port.
TEST_F(TerminalInputTest, LocalSessionReadsTheKeyboardOnly) {
  scripted::SetCarrierAt(0, false);
  scripted::KeyAt(0, 'q', 0x10);
  EXPECT_EQ(DoorReadKey(), 'q');
  EXPECT_EQ(scripted::Ticks(), 0u);
  EXPECT_TRUE(scripted::PortWrites().empty());
  EXPECT_EQ(scripted::Console(), "");
}

// F9: 8 to 22 characters of codes 33 to 254, a bell, then DTR, RTS and OUT2
// down for more than two seconds; the port is closed, the line stays down.
TEST_F(TerminalInputTest, F9SendsNoiseAndHangsUp) {
  struct Case {
    bool stripBells;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    StartCase();
    doorSession.stripBells = c.stripBells;
    OpenRemoteSession();
    scripted::KeyAt(10, 0, 0x43);
    EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);

    const std::string& line = scripted::LineOutput();
    ASSERT_GE(line.size(), 9u);
    ASSERT_LE(line.size(), 23u);
    EXPECT_EQ(line.back(), '\a');
    std::string noise = line.substr(0, line.size() - 1);
    for (char ch : noise) {
      EXPECT_GE(static_cast<uint8_t>(ch), 33);
      EXPECT_LE(static_cast<uint8_t>(ch), 254);
    }
    EXPECT_EQ(scripted::Console(), c.stripBells ? noise : line);
    AnsiScreen caller = Rendered(line);
    EXPECT_EQ(caller.Bells(), 1);
    EXPECT_EQ(caller.RowText(1).substr(0, 8), noise.substr(0, 8));

    std::vector<PortWrite> mcr = WritesTo(0x3FC);
    ASSERT_GE(mcr.size(), 2u);
    EXPECT_EQ(mcr.front().value, 0x0B);  // the open
    EXPECT_EQ(mcr[1].value, 0x00);
    EXPECT_EQ(mcr.back().value, 0x00);
    EXPECT_GT(mcr.back().tick - mcr[1].tick, 2 * ticksPerSecond);
    EXPECT_EQ(scripted::LineModemControl(), 0x00);
    ExpectPortClosed(powerOn, 0x00);
  }
}

// In a local session F9 still runs its burst and writes the MCR of portBase.
TEST_F(TerminalInputTest, F9InALocalSession) {
  scripted::KeyAt(0, 0, 0x43);
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);
  EXPECT_EQ(scripted::LineOutput(), "");
  const std::string& shown = scripted::Console();
  EXPECT_GE(shown.size(), 9u);
  EXPECT_LE(shown.size(), 23u);
  EXPECT_EQ(shown.back(), '\a');
  std::vector<PortWrite> writes = scripted::PortWrites();
  ASSERT_GE(writes.size(), 2u);
  for (const PortWrite& w : writes) ASSERT_EQ(w, (PortWrite{0x3FC, 0x00, 0}));
  EXPECT_GT(writes.back().tick - writes.front().tick, 2 * ticksPerSecond);
  EXPECT_EQ(DosGetVector(0x0C), powerOn);
}

// F10: a notice on a cleared screen for both, the status line for the SysOp,
// and the line left up.
TEST_F(TerminalInputTest, F10EndsWithANotice) {
  doorSession.userName = "Jane Doe";
  doorSession.userNameKnown = 1;
  OpenRemoteSession();
  doorSession.screenLines = 12;
  DoorWrite("before", true);
  scripted::KeyAt(10, 0, 0x44);
  EXPECT_EQ(scripted::Run([] { DoorReadKey(); }), 0);

  const char* notice =
      "The SysOp has terminated this program.\nPlease standby as control returns to the BBS.\n";
  EXPECT_EQ(Rendered(scripted::LineOutput()).Text(), notice);
  AnsiScreen local = Rendered(scripted::Console());
  EXPECT_EQ(local.RowText(1), "The SysOp has terminated this program.");
  EXPECT_EQ(local.RowText(2), "Please standby as control returns to the BBS.");
  EXPECT_EQ(local.RowText(25), "Current Player : Jane Doe");
  EXPECT_EQ(doorSession.winBottom, 12);
  for (const PortWrite& w : WritesTo(0x3FC)) EXPECT_EQ(w.value, 0x0B);
  ExpectPortClosed(powerOn);
}

}  // namespace
