// The UART driver on the scripted PC: the open and close sequences as port
// writes, the receive ring, polled sending with its carrier and stall ends,
// the carrier test and the hang-up. Expected register values are literal
// hex, so a wrong constant in the driver's register header cannot agree with
// itself.
#include "serial/uart_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorkit/session.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "support/ansi_screen.h"
#include "support/door_test.h"

namespace {

using scripted::PortWrite;

// COM2 on IRQ 3, as a BBS's SFDoors.Dat with port 2 gives it.
void RemoteOnCom2() {
  doorSession.localOnly = 0;
  doorSession.echoLocal = 1;
  doorSession.comIndex = 1;
  doorSession.irqNumber = 3;
  doorSession.portBase = 0x2F8;
  doorSession.irqVector = 0x0B;
  doorSession.picMask = 0xF7;
}

// Platform operations that change nothing, so the board can deliver.
void Pump(int steps = 8) {
  for (int i = 0; i < steps; ++i) PortIn(0x80);
}

std::vector<PortWrite> WritesSince(size_t first) {
  const std::vector<PortWrite>& all = scripted::PortWrites();
  return std::vector<PortWrite>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

std::vector<PortWrite> WritesTo(uint16_t port) {
  std::vector<PortWrite> found;
  for (const PortWrite& w : scripted::PortWrites()) {
    if (w.port == port) found.push_back(w);
  }
  return found;
}

// Every byte the ring holds, in the order the driver gives them.
std::string ReadRing() {
  std::string taken;
  while (ComByteReady()) taken.push_back(static_cast<char>(ComReadByte()));
  return taken;
}

AnsiScreen LocalScreen() {
  AnsiScreen screen;
  screen.Feed(scripted::Console());
  return screen;
}

void BbsHandler() {}

class UartDriverTest : public OpenPortTest {};

TEST_F(UartDriverTest, OpenSequence) {
  RemoteOnCom2();
  // The line as the BBS left it: 8N1 with the divisor latch still selected,
  // its own handler on the vector, the ring holding an earlier run's bytes.
  PortOut(0x2FB, 0x83);
  PortOut(0x21, 0xB8);
  DosSetVector(0x0B, BbsHandler);
  for (uint8_t& byte : doorSession.rxRing) byte = 0x55;
  doorSession.rxHead = doorSession.rxTail = 9;
  doorSession.rxCount = 3;
  size_t before = scripted::PortWrites().size();

  ComOpen();

  std::vector<PortWrite> expected = {
      {0x21, 0xB0, 0}, {0x2FB, 0x03, 0}, {0x2F9, 0x01, 0}, {0x2FC, 0x0B, 0}, {0x20, 0x20, 0}};
  EXPECT_EQ(WritesSince(before), expected);
  EXPECT_FALSE(ComByteReady());  // nothing of the earlier run is left to read
  EXPECT_EQ(doorSession.savedComVector, BbsHandler);
  EXPECT_EQ(DosGetVector(0x0B), ComInterrupt);
  EXPECT_EQ(scripted::PicMaskRegister(), 0xB0);
  EXPECT_EQ(scripted::UartRegister(1, 3), 0x03);  // speed and format untouched
  EXPECT_EQ(scripted::LineOpens(), 1);
  scripted::CallerSendsAt(0, "ok");
  Pump();
  EXPECT_EQ(ReadRing(), "ok");
}

// The open's end of interrupt frees a line that the BBS's handler left in
// service; without it the door would never hear from the caller.
TEST_F(UartDriverTest, OpenAcknowledgesALineLeftInService) {
  RemoteOnCom2();
  PortOut(0x21, 0xB0);
  PortOut(0x2F9, 0x01);
  PortOut(0x2FC, 0x0B);
  DosSetVector(0x0B, [] { PortIn(0x2F8); });  // takes the byte, sends no EOI
  scripted::CallerSendsAt(0, "a");
  Pump();
  ASSERT_EQ(scripted::PicInServiceRegister(0), 0x08);
  ComOpen();
  EXPECT_EQ(scripted::PicInServiceRegister(0), 0x00);
  scripted::CallerSendsAt(0, "bc");
  Pump();
  EXPECT_EQ(ComReadByte(), 'b');
  EXPECT_EQ(ComReadByte(), 'c');
}

TEST_F(UartDriverTest, CloseRestoresTheVectorAndLeavesTheLineUp) {
  RemoteOnCom2();
  InterruptHandler powerOn = DosGetVector(0x0B);
  ComOpen();
  size_t before = scripted::PortWrites().size();
  ComClose();
  std::vector<PortWrite> expected = {{0x20, 0x20, 0}};
  EXPECT_EQ(WritesSince(before), expected);
  EXPECT_EQ(DosGetVector(0x0B), powerOn);
  EXPECT_EQ(scripted::UartRegister(1, 1), 0x01);
  EXPECT_EQ(scripted::UartRegister(1, 4), 0x0B);
  EXPECT_EQ(scripted::LineModemControl(), 0x0B);
  EXPECT_EQ(scripted::PicMaskRegister() & 0x08, 0x00);
}

// A line of the second controller: the slave's mask and end of interrupt
// too, the slave acknowledged before the master.
TEST_F(UartDriverTest, LineOnTheSlaveController) {
  scripted::SetComIrq(3, 11);
  doorSession.localOnly = 0;
  doorSession.comIndex = 3;
  doorSession.irqNumber = 11;
  doorSession.portBase = 0x2E8;
  doorSession.irqVector = 0x73;
  doorSession.picMask = 0xFB;
  InterruptHandler powerOn = DosGetVector(0x73);

  ComOpen();
  std::vector<PortWrite> open = {{0x21, 0xB8, 0},  {0xA1, 0xF7, 0},  {0x2EB, 0x00, 0},
                                 {0x2E9, 0x01, 0}, {0x2EC, 0x0B, 0}, {0xA0, 0x20, 0},
                                 {0x20, 0x20, 0}};
  EXPECT_EQ(WritesSince(0), open);
  size_t afterOpen = scripted::PortWrites().size();
  scripted::CallerSendsAt(0, "xyz");
  Pump();
  EXPECT_EQ(scripted::PicInServiceRegister(0), 0x00);
  EXPECT_EQ(scripted::PicInServiceRegister(1), 0x00);
  std::vector<PortWrite> acknowledged;
  for (int i = 0; i < 3; ++i) {
    acknowledged.push_back({0xA0, 0x20, 0});
    acknowledged.push_back({0x20, 0x20, 0});
  }
  EXPECT_EQ(WritesSince(afterOpen), acknowledged);
  EXPECT_EQ(ReadRing(), "xyz");

  size_t beforeClose = scripted::PortWrites().size();
  ComClose();
  std::vector<PortWrite> close = {{0xA0, 0x20, 0}, {0x20, 0x20, 0}};
  EXPECT_EQ(WritesSince(beforeClose), close);
  EXPECT_EQ(DosGetVector(0x73), powerOn);
}

std::string Letters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

TEST_F(UartDriverTest, FullRingKeeps1024BytesInOrderAndDropsThe1025th) {
  RemoteOnCom2();
  std::string sent = Letters(1025);
  scripted::CallerSendsAt(0, sent);
  ComOpen();
  Pump();
  ASSERT_EQ(scripted::CallerBytesWaiting(), 0u);  // the UART took the 1025th too
  EXPECT_EQ(ReadRing(), sent.substr(0, 1024));
  Pump();
  EXPECT_FALSE(ComByteReady());  // dropped, not kept back
}

// A read of a full ring frees one place, which the next byte takes, across
// the ring's end; the 1025th byte, dropped while the ring was full, stays
// lost.
TEST_F(UartDriverTest, RingWrapsAfterARead) {
  RemoteOnCom2();
  std::string sent = Letters(1025);
  scripted::CallerSendsAt(0, sent);
  ComOpen();
  Pump();
  EXPECT_EQ(ComReadByte(), 'A');
  Pump();
  scripted::CallerSendsAt(0, "!?");
  Pump();
  EXPECT_EQ(ReadRing(), sent.substr(1, 1023) + "!");
  scripted::CallerSendsAt(0, "more");
  Pump();
  EXPECT_EQ(ReadRing(), "more");
}

TEST_F(UartDriverTest, EmptyRingReadGivesZeroAndChangesNothing) {
  RemoteOnCom2();
  scripted::CallerSendsAt(0, "q");
  ComOpen();
  Pump();
  ASSERT_EQ(ComReadByte(), 'q');
  EXPECT_FALSE(ComByteReady());
  EXPECT_EQ(ComReadByte(), 0);
  EXPECT_FALSE(ComByteReady());
  scripted::CallerSendsAt(0, "rs");
  Pump();
  EXPECT_EQ(ReadRing(), "rs");
}

TEST_F(UartDriverTest, LocalSessionLeavesTheUartAloneButHangUpStillDropsMcr) {
  InterruptHandler powerOn = DosGetVector(0x0C);
  scripted::SetCarrierAt(0, false);
  scripted::SetTicksPerPoll(1);
  ComOpen();
  EXPECT_TRUE(CarrierDetected());
  ComClose();
  EXPECT_TRUE(scripted::PortWrites().empty());
  EXPECT_EQ(DosGetVector(0x0C), powerOn);
  EXPECT_FALSE(ComByteReady());

  HangUp();
  std::vector<PortWrite> mcr = WritesTo(0x3FC);
  ASSERT_FALSE(mcr.empty());
  EXPECT_EQ(mcr.size(), scripted::PortWrites().size());
  for (const PortWrite& w : mcr) EXPECT_EQ(w.value, 0x00);
  EXPECT_GT(mcr.back().tick - mcr.front().tick, 2 * 18.2);
}

TEST_F(UartDriverTest, HangUpHoldsMcrDownForMoreThanTwoSeconds) {
  RemoteOnCom2();
  ComOpen();
  scripted::SetTicksPerPoll(1);
  size_t before = scripted::PortWrites().size();
  HangUp();
  std::vector<PortWrite> writes = WritesSince(before);
  ASSERT_GE(writes.size(), 2u);
  for (const PortWrite& w : writes) ASSERT_EQ(w, (PortWrite{0x2FC, 0x00, 0}));
  EXPECT_GT(writes.back().tick - writes.front().tick, 2 * 18.2);
  EXPECT_EQ(scripted::UartRegister(1, 4), 0x00);
  EXPECT_EQ(scripted::LineModemControl(), 0x00);
}

TEST_F(UartDriverTest, CarrierDetected) {
  struct Case {
    bool local, carrierCheck, dcd, detected;
  } cases[] = {
      {false, true, true, true},  {false, true, false, false}, {false, false, false, true},
      {false, false, true, true}, {true, true, false, true},   {true, false, false, true},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteOnCom2();
    doorSession.localOnly = c.local;
    doorSession.carrierCheck = c.carrierCheck;
    scripted::SetCarrierAt(0, c.dcd);
    Pump(1);
    EXPECT_EQ(CarrierDetected(), c.detected)
        << "local " << c.local << " check " << c.carrierCheck << " DCD " << c.dcd;
  }
}

TEST_F(UartDriverTest, SendWaitsForClearToSendOnlyWhenAsked) {
  struct Case {
    bool ctsFlowControl;
    uint32_t sentAt;  // the tick of the THR write
  } cases[] = {{true, 50}, {false, 0}};
  for (const Case& c : cases) {
    StartCase();
    RemoteOnCom2();
    doorSession.ctsFlowControl = c.ctsFlowControl;
    scripted::SetTicksPerPoll(1);
    scripted::SetClearToSendAt(0, false);
    scripted::SetClearToSendAt(50, true);
    ComOpen();
    Pump(1);
    ComSendByte('Z');
    std::vector<PortWrite> thr = WritesTo(0x2F8);
    ASSERT_EQ(thr.size(), 1u);
    EXPECT_EQ(thr[0].value, 'Z');
    EXPECT_GE(thr[0].tick, c.sentAt) << "flow control " << c.ctsFlowControl;
    if (!c.ctsFlowControl) {
      EXPECT_LE(thr[0].tick, 1u);
    }
    EXPECT_EQ(scripted::LineOutput(), "Z");
  }
}

// A transmitter that never empties: the end comes after more than 60 whole
// seconds from the start of the byte, or at once when the carrier goes. The
// reason shown follows the carrier test alone, so with carrierCheck off a
// caller whose DCD is down still reads as a quiet one.
TEST_F(UartDriverTest, StuckTransmitterEnds) {
  struct Case {
    const char* what;
    bool carrierCheck;
    uint32_t carrierLostAt;  // 0: never
    const char* reason;
    uint32_t earliestTick, latestTick;  // of the end
  } cases[] = {
      // more than 60 whole seconds of 18.2 ticks, found at a 1000th poll
      {"carrier up", true, 0, "No input for 2 minutes.", 1093, 1128},
      {"carrier lost", true, 400, "Carrier Dropped.", 400, 401},
      {"carrier lost, not checked", false, 400, "No input for 2 minutes.", 1093, 1128},
  };
  for (const Case& c : cases) {
    StartCase();
    RemoteOnCom2();
    doorSession.carrierCheck = c.carrierCheck;
    InterruptHandler powerOn = DosGetVector(0x0B);
    scripted::SetTicksPerPoll(1);
    scripted::StallTransmitterAt(0, true);
    if (c.carrierLostAt) scripted::SetCarrierAt(c.carrierLostAt, false);
    int exitCode = scripted::Run([] {
      ComOpen();
      ComSendByte('s');
    });
    EXPECT_EQ(exitCode, 0) << c.what;
    EXPECT_GE(scripted::Ticks(), c.earliestTick) << c.what;
    EXPECT_LE(scripted::Ticks(), c.latestTick) << c.what;
    AnsiScreen local = LocalScreen();
    EXPECT_EQ(local.RowText(1), std::string("Program timeout.  ") + c.reason) << c.what;
    EXPECT_EQ(local.RowText(2), "Returning control to BBS.") << c.what;
    EXPECT_EQ(local.RowText(3), "") << c.what;
    EXPECT_EQ(DosGetVector(0x0B), powerOn) << c.what;
  }
}

// A run-time error after the open must not leave the vector pointing into a
// program that is gone; after the close the hook no longer acts.
TEST_F(UartDriverTest, RunTimeErrorPutsTheVectorBack) {
  RemoteOnCom2();
  DosSetVector(0x0B, BbsHandler);
  EXPECT_EQ(scripted::Run([] {
              ComOpen();
              RunTimeError(101);
            }),
            101);
  EXPECT_EQ(DosGetVector(0x0B), BbsHandler);

  StartCase();
  RemoteOnCom2();
  ComOpen();
  ComClose();
  DosSetVector(0x0B, BbsHandler);
  EXPECT_EQ(scripted::Run([] { RunTimeError(5); }), 5);
  EXPECT_EQ(DosGetVector(0x0B), BbsHandler);
}

}  // namespace
