// The scripted machine's caller, keyboard and recordings, and its Reset.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

void Pump(int steps = 4) {
  for (int i = 0; i < steps; ++i) PortIn(0x80);
}

class ScriptedTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

TEST_F(ScriptedTest, CallerEventsHappenWhenTheClockReachesThem) {
  scripted::CallerSendsAt(10, "late");
  scripted::CallerSendsAt(3, "ear");
  scripted::CallerSendsAt(3, "ly ");
  scripted::SetCarrierAt(7, false);
  scripted::SetClearToSendAt(8, false);
  struct Case {
    uint32_t tick;
    size_t waiting;
    uint8_t msr;  // status bits only
  } cases[] = {{2, 0, 0x90}, {3, 6, 0x90}, {7, 6, 0x10}, {8, 6, 0x00}, {10, 10, 0x00}};
  for (const Case& c : cases) {
    scripted::SetTicks(c.tick);
    Pump(1);
    EXPECT_EQ(scripted::CallerBytesWaiting(), c.waiting) << "tick " << c.tick;
    EXPECT_EQ(PortIn(0x3FE) & 0xF0, c.msr) << "tick " << c.tick;
  }
  PortOut(0x3F9, 0x01);
  std::string received;
  for (int i = 0; i < 10; ++i) {
    Pump(1);
    received.push_back(static_cast<char>(PortIn(0x3F8)));
  }
  EXPECT_EQ(received, "early late");
}

TEST_F(ScriptedTest, RecordsPortWritesWithTheirTicks) {
  scripted::SetTicksPerPoll(2);
  PortOut(0x21, 0xA8);
  BiosPeekDword(0x6C);  // moves the clock on to 2
  PortOut(0x3FC, 0x0B);
  PortIn(0x3FD);
  std::vector<scripted::PortWrite> expected = {{0x21, 0xA8, 0}, {0x3FC, 0x0B, 2}};
  ASSERT_EQ(scripted::PortWrites(), expected);
  EXPECT_EQ(scripted::PortWrites()[0].tick, 0u);
  EXPECT_EQ(scripted::PortWrites()[1].tick, 2u);
}

TEST_F(ScriptedTest, ResetBringsTheBoardBackToPowerOn) {
  InterruptHandler powerOn = DosGetVector(0x0C);
  DosSetVector(0x0C, [] {});
  PortOut(0x21, 0x00);
  PortOut(0x3F9, 0x01);
  PortOut(0x3FC, 0x0B);
  PortOut(0x3F8, 'x');
  scripted::KeyAt(0, 'k', 0x25);
  Pump(1);
  ConsoleWrite("\x1B[5;5H");
  scripted::Reset();
  EXPECT_EQ(DosGetVector(0x0C), powerOn);
  EXPECT_NE(DosGetVector(0x0B), powerOn);  // each vector has a handler of its own
  EXPECT_EQ(scripted::PicMaskRegister(), 0xB8);
  EXPECT_EQ(scripted::SlavePicMaskRegister(), 0xFF);
  EXPECT_EQ(scripted::UartRegister(0, 1), 0x00);
  EXPECT_EQ(scripted::UartRegister(0, 4), 0x00);
  EXPECT_EQ(scripted::LineOpens(), 0);
  EXPECT_EQ(scripted::LineOutput(), "");
  EXPECT_TRUE(scripted::PortWrites().empty());
  EXPECT_EQ(BiosPeekWord(0x1A), BiosPeekWord(0x1C));
  BiosRegs regs;
  regs.ax = 0x0300;
  BiosCall(0x10, regs);
  EXPECT_EQ(regs.dx, 0x0000);
}

TEST_F(ScriptedTest, KeyIntoAFullBufferIsLost) {
  for (int i = 0; i < 16; ++i) scripted::KeyAt(1, 'a' + i, 0x1E);
  scripted::SetTicks(1);
  std::string keys;
  for (int i = 0; i < 16; ++i) {
    BiosRegs regs;
    regs.ax = 0x0100;
    BiosCall(0x16, regs);
    if (regs.flags & flagZero) break;
    regs.ax = 0x0000;
    BiosCall(0x16, regs);
    keys.push_back(static_cast<char>(regs.ax));
  }
  EXPECT_EQ(keys, "abcdefghijklmno");
}

TEST_F(ScriptedTest, LoopThatNeverEndsFailsTheTest) {
  // A local session's key loop with no key scripted and a clock that stands.
  BiosRegs regs;
  auto waitForKey = [&] {
    do {
      regs.ax = 0x0100;
      BiosCall(0x16, regs);
    } while (regs.flags & flagZero);
  };
  EXPECT_THROW(scripted::Run(waitForKey), scripted::ScriptError);
}

}  // namespace
