// The BIOS data area, the keyboard buffer and the BIOS services 10h, 15h
// and 16h of the emulated PC.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/board.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

// Tests call the emulated BIOS through this helper, which loads the registers, raises the
// interrupt and hands back the registers the service left, so results and flags are read from the
// returned copy. Keys enter through PushKey or a scripted tick, and the BIOS data area is then
// peeked to check that the ring pointers agree with what the services returned. The clock, console
// and key ring are shared state, which the fixture resets before each test.
BiosRegs Call(uint8_t interrupt, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  BiosRegs regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  BiosCall(interrupt, regs);
  return regs;
}

class BiosTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

// The ring has 16 word slots at offsets 1Eh to 3Ch, and one stays empty so that head equal to tail
// can only mean no keys. With 20 pushes and 3 reads, 15 keys fill it, the reads move head to 24h,
// and three more pushes take tail from 3Ch through 1Eh and 20h to 22h. The last two are refused,
// giving 18.
TEST_F(BiosTest, KeyboardBufferWrapsAndHoldsFifteenKeys) {
  struct Case {
    int pushes, reads;
    int accepted;
    uint16_t head, tail;
  } cases[] = {
      {0, 0, 0, 0x1E, 0x1E},   {1, 0, 1, 0x1E, 0x20},   {15, 0, 15, 0x1E, 0x3C},
      {16, 0, 15, 0x1E, 0x3C}, {15, 1, 15, 0x20, 0x3C}, {16, 1, 16, 0x20, 0x1E},
      {17, 1, 16, 0x20, 0x1E}, {20, 3, 18, 0x24, 0x22},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    int accepted = 0, pushed = 0, read = 0;
    // Reads come once the buffer has filled, so that later pushes wrap.
    for (; pushed < c.pushes && pushed < 15; ++pushed) accepted += pc::PushKey('a' + pushed, 1);
    for (; read < c.reads; ++read) {
      // The scan code comes back in the high byte and the character in the low byte.
      EXPECT_EQ(Call(0x16, 0x0000).ax, 0x0100 | ('a' + read));
    }
    for (; pushed < c.pushes; ++pushed) accepted += pc::PushKey('a' + pushed, 1);
    std::string where = std::to_string(c.pushes) + " pushes, " + std::to_string(c.reads) + " reads";
    EXPECT_EQ(accepted, c.accepted) << where;
    EXPECT_EQ(BiosPeekWord(0x1A), c.head) << where;
    EXPECT_EQ(BiosPeekWord(0x1C), c.tail) << where;
  }
}

TEST_F(BiosTest, KeysComeOutInOrderAcrossTheWrap) {
  for (int i = 0; i < 15; ++i) pc::PushKey('a' + i, 0x10 + i);
  std::string taken;
  for (int i = 0; i < 10; ++i) taken.push_back(static_cast<char>(Call(0x16, 0x0000).ax));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(pc::PushKey('A' + i, 0x30 + i));
  // Five old keys, k to o, and ten new ones fill the ring again, so this key is refused.
  EXPECT_FALSE(pc::PushKey('!', 0x02));
  // Five old keys, f to o less the ten taken, cannot fill 15 reads alone; the ten capitals follow
  // them.
  for (int i = 0; i < 15; ++i) taken.push_back(static_cast<char>(Call(0x16, 0x0000).ax));
  EXPECT_EQ(taken, "abcdefghijklmnoABCDEFGHIJ");
  EXPECT_EQ(BiosPeekWord(0x1A), BiosPeekWord(0x1C));
}

TEST_F(BiosTest, KeyStatusLeavesKeyReadRemovesIt) {
  BiosRegs none = Call(0x16, 0x0100);
  EXPECT_TRUE(none.flags & flagZero);
  pc::PushKey(0x00, 0x43);  // F9
  pc::PushKey('x', 0x2D);
  // Asking twice shows that the status call leaves the key in place.
  for (int i = 0; i < 2; ++i) {
    BiosRegs status = Call(0x16, 0x0100);
    EXPECT_FALSE(status.flags & flagZero);
    EXPECT_EQ(status.ax, 0x4300);
  }
  EXPECT_EQ(BiosPeekWord(0x1E), 0x4300);  // the ring itself, as a word
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x4300);
  EXPECT_EQ(Call(0x16, 0x0100).ax, 0x2D78);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x2D78);
  EXPECT_TRUE(Call(0x16, 0x0100).flags & flagZero);
}

TEST_F(BiosTest, KeyReadWaitsForScriptedKey) {
  scripted::KeyAt(40, 'q', 0x10);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x1071);
  EXPECT_EQ(scripted::Ticks(), 40u);
  // With no key left in the script, a blocking read throws instead of waiting forever.
  EXPECT_THROW(Call(0x16, 0x0000), scripted::ScriptError);
}

TEST_F(BiosTest, ScriptedKeysArriveAtTheirTick) {
  scripted::KeyAt(5, 'a', 0x1E);
  scripted::SetTicks(4);
  EXPECT_EQ(BiosPeekWord(0x1A), BiosPeekWord(0x1C));
  scripted::SetTicks(5);
  EXPECT_NE(BiosPeekWord(0x1A), BiosPeekWord(0x1C));
}

TEST_F(BiosTest, TickCountAndOtherOffsets) {
  scripted::SetTicks(0x0001FFFF);
  EXPECT_EQ(BiosPeekDword(0x6C), 0x0001FFFFu);
  EXPECT_EQ(BiosPeekWord(0x6C), 0xFFFF);
  EXPECT_EQ(BiosPeekWord(0x6E), 0x0001);
  EXPECT_EQ(BiosPeekWord(0x17), 0);
  EXPECT_EQ(BiosPeekWord(0x80), 0);
  EXPECT_EQ(BiosPeekDword(0xFE), 0u);
  // One reading of the clock per read, so the halves belong together.
  scripted::SetTicks(0x0000FFFF);
  scripted::SetTicksPerPoll(1);
  // Two separate polls would join low word FFFFh to high word 0001h and give 1FFFFh.
  EXPECT_EQ(BiosPeekDword(0x6C), 0x0000FFFFu);
  EXPECT_EQ(BiosPeekDword(0x6C), 0x00010000u);
  EXPECT_EQ(BiosPeekWord(0x1A), 0x1E);  // no reading of the clock
  EXPECT_EQ(scripted::Ticks(), 0x00010001u);
}

TEST_F(BiosTest, VideoCursorSetAndRead) {
  // DH and DL count from 0, the console sequence from 1, so 1800h becomes 25;1.
  BiosRegs set = Call(0x10, 0x0200, 0x0000, 0, 0x1800);  // row 24, column 0
  EXPECT_EQ(scripted::Console(), "\x1B[25;1H");
  BiosRegs read = Call(0x10, 0x0300);
  EXPECT_EQ(read.dx, 0x1800);
  ConsoleWrite("Current Player : Ann");
  // The 20 characters written move the column to 14h.
  EXPECT_EQ(Call(0x10, 0x0300).dx, 0x1814);
  Call(0x10, 0x0200, 0x0100, 0, 0x0505);  // page 1 is not shown
  EXPECT_EQ(Call(0x10, 0x0300).dx, 0x1814);
  Call(0x10, 0x0200, 0x0000, 0, 0x0409);
  EXPECT_EQ(Call(0x10, 0x0300).dx, 0x0409);
  EXPECT_EQ(scripted::Console(), "\x1B[25;1HCurrent Player : Ann\x1B[5;10H");
  (void)set;
}

TEST_F(BiosTest, WaitServiceTakesMicrosecondsFromCxDx) {
  // CX is the high word, so 0001h and 0010h make 10010h, or 65552 microseconds.
  BiosRegs regs = Call(0x15, 0x8600, 0, 0x0001, 0x0010);
  EXPECT_EQ(scripted::WaitedMicroseconds(), 0x10010u);
  EXPECT_FALSE(regs.flags & flagCarry);
  Call(0x15, 0x8700, 0, 0x0001, 0x0000);  // another service: returns at once
  EXPECT_EQ(scripted::WaitedMicroseconds(), 0x10010u);
}

}  // namespace
