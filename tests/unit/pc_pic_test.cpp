// The 8259s and the delivery of the UARTs' interrupts: masks, in-service and
// EOI, priority and nesting, the CPU's interrupt flag, the slave cascade.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>

#include "platform/pc/board.h"
#include "platform/pc/pic.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr uint16_t com1 = 0x3F8;
constexpr uint16_t com2 = 0x2F8;

// A line a test feeds by hand, so that a byte can arrive inside a handler.
struct HandFedLine : pc::SerialLine {
  int ReceiveByte() override {
    if (bytes.empty()) return -1;
    int byte = bytes.front();
    bytes.pop_front();
    return byte;
  }
  bool CanTransmit() override { return true; }
  void Transmit(uint8_t) override {}
  bool CarrierDetect() override { return true; }
  bool ClearToSend() override { return true; }
  void ModemControl(uint8_t) override {}
  std::deque<uint8_t> bytes;
};

HandFedLine line1, line2;

// Bytes arrive on a line, which tells the board, as every machine's lines do.
void Feed(HandFedLine& line, std::initializer_list<uint8_t> bytes) {
  line.bytes.insert(line.bytes.end(), bytes.begin(), bytes.end());
  pc::NoteLineInput();
}
std::string trace;  // what the handlers did, in order
int depth = 0, deepest = 0;
bool acknowledge = true;      // handlers send their EOI
bool slaveEoi = true;         // the slave handler acknowledges at A0h too
bool enableInside = true;     // handlers set IF at their start
bool feedCom2Inside = false;  // the COM1 handler makes a byte arrive on COM2

void Pump(int steps = 8) {
  for (int i = 0; i < steps; ++i) PortIn(0x80);
}

void Enter() {
  deepest = std::max(deepest, ++depth);
  if (enableInside) EnableInterrupts();
}

void Leave() {
  DisableInterrupts();
  if (acknowledge) PortOut(0x20, 0x20);
  --depth;
}

void Com1Handler() {
  Enter();
  trace += "1<" + std::string(1, static_cast<char>(PortIn(com1)));
  if (feedCom2Inside) {
    Feed(line2, {'y'});
    Pump(2);
  }
  trace += "1>";
  Leave();
}

void Com2Handler() {
  Enter();
  trace += "2<" + std::string(1, static_cast<char>(PortIn(com2)));
  Pump(2);
  trace += "2>";
  Leave();
}

void SlaveHandler() {
  Enter();
  trace += "S" + std::string(1, static_cast<char>(PortIn(com1)));
  DisableInterrupts();
  if (slaveEoi) PortOut(0xA0, 0x20);
  PortOut(0x20, 0x20);
  --depth;
}

// Opens a port as a door's driver does, short of the vector.
void OpenPort(uint16_t base, uint8_t mask) {
  PortOut(0x21, PortIn(0x21) & mask);
  PortOut(base + 1, 0x01);
  PortOut(base + 4, 0x0B);
}

class PicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    line1.bytes.clear();
    line2.bytes.clear();
    pc::AttachLine(0, &line1);
    pc::AttachLine(1, &line2);
    trace.clear();
    depth = deepest = 0;
    acknowledge = slaveEoi = enableInside = true;
    feedCom2Inside = false;
    DosSetVector(0x0C, Com1Handler);
    DosSetVector(0x0B, Com2Handler);
    DosSetVector(0x72, SlaveHandler);
  }
};

TEST_F(PicTest, PowerOnMasksKeepSerialLinesMasked) {
  EXPECT_EQ(PortIn(0x21), 0xB8);
  EXPECT_EQ(PortIn(0xA1), 0xFF);
  Feed(line1, {'a'});
  PortOut(com1 + 1, 0x01);
  PortOut(com1 + 4, 0x0B);
  Pump();
  EXPECT_EQ(trace, "");
  PortOut(0x21, 0xA8);  // the request waited while masked
  EXPECT_EQ(trace, "1<a1>");
}

TEST_F(PicTest, NextInterruptOnlyAfterEoi) {
  acknowledge = false;
  Feed(line1, {'a', 'b'});
  OpenPort(com1, 0xEF);
  Pump();
  EXPECT_EQ(trace, "1<a1>");
  EXPECT_EQ(scripted::PicInServiceRegister(0), 0x10);
  PortOut(0x20, 0x0B);  // OCW3: read ISR at 20h
  EXPECT_EQ(PortIn(0x20), 0x10);
  PortOut(0x20, 0x0A);            // OCW3: read IRR
  EXPECT_EQ(PortIn(0x20), 0x10);  // b raised the line again
  PortOut(0x20, 0x20);
  EXPECT_EQ(trace, "1<a1>1<b1>");
}

TEST_F(PicTest, InterruptFlagHoldsDeliveryAndReturnRestoresIt) {
  Feed(line1, {'a', 'b', 'c'});
  DisableInterrupts();
  OpenPort(com1, 0xEF);
  Pump();
  EXPECT_EQ(trace, "");
  EnableInterrupts();
  Pump(1);
  // Each handler leaves with IF clear; the return sets it again for the next.
  EXPECT_EQ(trace, "1<a1>1<b1>1<c1>");
}

TEST_F(PicTest, OwnLineDoesNotReenterBeforeEoi) {
  Feed(line1, {'a', 'b', 'c'});
  OpenPort(com1, 0xEF);
  Pump();
  EXPECT_EQ(trace, "1<a1>1<b1>1<c1>");
  EXPECT_EQ(deepest, 1);
}

TEST_F(PicTest, HigherPriorityNestsLowerWaits) {
  OpenPort(com1, 0xEF);
  OpenPort(com2, 0xF7);
  feedCom2Inside = true;  // IRQ 3 arrives inside the IRQ 4 handler
  Feed(line1, {'a'});
  Pump();
  EXPECT_EQ(trace, "1<a2<y2>1>");
  EXPECT_EQ(deepest, 2);

  trace.clear();
  feedCom2Inside = false;
  Feed(line1, {'b'});
  Feed(line2, {'z'});
  Pump();
  EXPECT_EQ(trace, "2<z2>1<b1>");  // both waiting: IRQ 3 first, IRQ 4 after its EOI
}

TEST_F(PicTest, NoNestingWithInterruptsLeftDisabled) {
  enableInside = false;
  feedCom2Inside = true;
  OpenPort(com1, 0xEF);
  OpenPort(com2, 0xF7);
  Feed(line1, {'a'});
  Pump();
  EXPECT_EQ(trace, "1<a1>2<y2>");
}

TEST_F(PicTest, SlaveLineThroughCascade) {
  scripted::SetComIrq(0, 10);
  Feed(line1, {'a', 'b'});
  OpenPort(com1, 0xFB);
  Pump();
  EXPECT_EQ(trace, "");  // masked at the slave
  PortOut(0xA1, PortIn(0xA1) & 0xFB);
  EXPECT_EQ(trace, "SaSb");
  EXPECT_EQ(scripted::PicInServiceRegister(0), 0x00);
  EXPECT_EQ(scripted::PicInServiceRegister(1), 0x00);
}

TEST_F(PicTest, SlaveLineWaitsForItsOwnEoi) {
  scripted::SetComIrq(0, 10);
  slaveEoi = false;
  Feed(line1, {'a', 'b'});
  OpenPort(com1, 0xFB);
  PortOut(0xA1, 0xFB);
  Pump();
  EXPECT_EQ(trace, "Sa");
  EXPECT_EQ(scripted::PicInServiceRegister(1), 0x04);
  EXPECT_EQ(scripted::PicInServiceRegister(0), 0x00);
  PortOut(0xA0, 0x20);
  EXPECT_EQ(trace, "SaSb");
}

TEST_F(PicTest, UnhookedVectorTakesTheInterrupt) {
  scripted::Reset();  // the power-on vectors
  scripted::CallerSendsAt(0, "a");
  OpenPort(com1, 0xEF);
  Pump();
  EXPECT_EQ(scripted::UnhookedInterrupts(0x0C), 1u);
  EXPECT_EQ(scripted::UnhookedInterrupts(0x0B), 0u);
}

TEST_F(PicTest, EveryPlatformOperationDeliversFirst) {
  struct Case {
    const char* operation;
    void (*run)();
  } cases[] = {
      {"PortIn", [] { PortIn(0x3FD); }},
      {"PortOut", [] { PortOut(0x3FF, 0); }},
      {"DosGetVector", [] { DosGetVector(0x60); }},
      {"DosSetVector", [] { DosSetVector(0x60, nullptr); }},
      {"BiosCall",
       [] {
         BiosRegs regs;
         regs.ax = 0x0100;
         BiosCall(0x16, regs);
       }},
      {"BiosPeekWord", [] { BiosPeekWord(0x1A); }},
      {"BiosPeekDword", [] { BiosPeekDword(0x6C); }},
      {"ConsoleWrite", [] { ConsoleWrite("x"); }},
      {"ConsoleFlush", [] { ConsoleFlush(); }},
      {"DosGetTime",
       [] {
         DosTime time;
         DosGetTime(time);
       }},
      {"DosGetDate",
       [] {
         DosDate date;
         DosGetDate(date);
       }},
      {"EnableInterrupts", [] { EnableInterrupts(); }},
      {"DisableInterrupts", [] { DisableInterrupts(); }},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    DosSetVector(0x0C, Com1Handler);
    scripted::CallerSendsAt(5, "a");
    OpenPort(com1, 0xEF);
    trace.clear();
    scripted::SetTicks(5);
    c.run();
    EXPECT_EQ(trace, "1<a1>") << c.operation;
  }
}

// A step lets a bounded share through: a burst within it is taken in one
// step, and what a flood leaves by the steps after it, whatever the
// handlers' own steps left behind them.
TEST_F(PicTest, BurstsAreTakenByTheirSteps) {
  struct Case {
    const char* what;
    size_t bytes;
    int steps;
  } cases[] = {
      {"a burst, in one step", 1025, 1},
      {"a flood beyond a step's share, by the next steps", 10000, 8},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    DosSetVector(0x0C, Com1Handler);
    OpenPort(com1, 0xEF);
    trace.clear();
    scripted::CallerSendsAt(1, std::string(c.bytes, 'b'));
    scripted::SetTicks(1);
    Pump(c.steps);
    EXPECT_EQ(trace.size(), c.bytes * 5) << c.what;
    EXPECT_EQ(scripted::CallerBytesWaiting(), 0u) << c.what;
  }
}

TEST(Pic8259Test, EndOfInterrupt) {
  struct Case {
    const char* what;
    uint8_t command;
    uint8_t inServiceAfter;
  } cases[] = {
      {"non-specific: the highest priority", 0x20, 0x10},
      {"specific, level 4", 0x64, 0x08},
      {"specific, a level not in service", 0x65, 0x18},
      {"OCW3 is no EOI", 0x0B, 0x18},
      {"ICW1 is ignored", 0x11, 0x18},
  };
  for (const Case& c : cases) {
    pc::Pic8259 pic;
    pic.Reset(0x00);
    pic.SetInput(4, true);
    pic.Acknowledge(4);
    pic.SetInput(3, true);
    pic.Acknowledge(3);
    pic.WriteCommand(c.command);
    EXPECT_EQ(pic.InService(), c.inServiceAfter) << c.what;
  }
}

TEST(Pic8259Test, RequestNeedsAnEdgeAndAHighInput) {
  pc::Pic8259 pic;
  pic.Reset(0x00);
  pic.SetInput(5, true);
  EXPECT_EQ(pic.PendingLine(), 5);
  pic.SetInput(5, false);
  EXPECT_EQ(pic.PendingLine(), -1);  // dropped before it was taken
  pic.SetInput(5, true);
  pic.Acknowledge(5);
  pic.WriteCommand(0x20);
  EXPECT_EQ(pic.PendingLine(), -1);  // still high, but no new edge
  pic.SetInput(5, false);
  pic.SetInput(5, true);
  EXPECT_EQ(pic.PendingLine(), 5);
  pic.WriteData(0x20);
  EXPECT_EQ(pic.PendingLine(), -1);
  EXPECT_EQ(pic.ReadData(), 0x20);
}

}  // namespace
