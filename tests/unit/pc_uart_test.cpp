// The 8250 model as the driver sees it through ports, with the scripted caller
// behind it. Expected values are literal hex, so a wrong constant in the
// model's register header cannot agree with itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/board.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr uint16_t com1 = 0x3F8;

int handlerCalls = 0;
std::string handlerBytes;

// Takes one byte per entry, as a door's receive handler does.
void ReceiveHandler() {
  ++handlerCalls;
  handlerBytes.push_back(static_cast<char>(PortIn(com1)));
  PortOut(0x20, 0x20);
}

// Platform operations that change nothing, to give the board its steps.
void Pump(int steps = 8) {
  for (int i = 0; i < steps; ++i) PortIn(0x80);
}

class UartTest : public ::testing::Test {
 protected:
  void SetUp() override { StartCase(); }
  // The state every test and every case of a table starts from.
  void StartCase() {
    scripted::Reset();
    handlerCalls = 0;
    handlerBytes.clear();
  }
};

TEST_F(UartTest, PowerOnRegisters) {
  struct Case {
    uint8_t offset;
    uint8_t value;
  } cases[] = {{1, 0x00}, {2, 0x01}, {3, 0x00}, {4, 0x00}, {5, 0x60}, {6, 0x90}};
  for (const Case& c : cases) {
    EXPECT_EQ(PortIn(com1 + c.offset), c.value) << "offset " << int(c.offset);
  }
}

TEST_F(UartTest, RegisterBits) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> writes;  // offset, value
    const char* callerBytes;
    bool stalled, carrier, clearToSend;
    uint8_t offset, expected;
  } cases[] = {
      {"IIR: data with IER bit 0", {{1, 0x01}}, "A", false, true, true, 2, 0x04},
      {"IIR: data, IER bit 0 clear", {{1, 0x01}, {1, 0x02}}, "A", false, true, true, 2, 0x01},
      {"IIR: IER bit 0, no data", {{1, 0x01}}, "", false, true, true, 2, 0x01},
      {"IIR: OUT2 does not matter", {{1, 0x01}, {4, 0x00}}, "A", false, true, true, 2, 0x04},
      {"LSR: data ready", {{1, 0x01}}, "A", false, true, true, 5, 0x61},
      {"LSR: nothing before the line is open", {}, "A", false, true, true, 5, 0x60},
      {"LSR: transmitter stalled", {}, "", true, true, true, 5, 0x00},
      {"MSR: carrier dropped", {}, "", false, false, true, 6, 0x18},
      {"MSR: CTS dropped", {}, "", false, true, false, 6, 0x81},
      {"IER keeps bits 0-3", {{1, 0xFF}}, "", false, true, true, 1, 0x0F},
      {"MCR keeps bits 0-4", {{4, 0xFF}}, "", false, true, true, 4, 0x1F},
      {"LCR as written", {{3, 0x83}}, "", false, true, true, 3, 0x83},
      {"DLAB: offset 0 is DLL", {{3, 0x80}, {0, 0x30}}, "", false, true, true, 0, 0x30},
      {"DLAB: offset 1 is DLM", {{1, 0x01}, {3, 0x80}, {1, 0x00}}, "", false, true, true, 1, 0x00},
      {"DLAB cleared: IER as before",
       {{1, 0x01}, {3, 0x80}, {1, 0x00}, {3, 0x03}},
       "",
       false,
       true,
       true,
       1,
       0x01},
      {"scratch register", {{7, 0x5A}}, "", false, true, true, 7, 0x5A},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    scripted::CallerSendsAt(0, c.callerBytes);
    scripted::StallTransmitterAt(0, c.stalled);
    scripted::SetCarrierAt(0, c.carrier);
    scripted::SetClearToSendAt(0, c.clearToSend);
    for (auto [offset, value] : c.writes) PortOut(com1 + offset, value);
    Pump();
    EXPECT_EQ(PortIn(com1 + c.offset), c.expected) << c.what;
  }
  EXPECT_EQ(scripted::LineOutput(), "");  // THR writes with DLAB set are the divisor
}

TEST_F(UartTest, ReceiverTakesOneByteAtATime) {
  scripted::CallerSendsAt(0, "AB");
  PortOut(com1 + 1, 0x01);
  EXPECT_EQ(PortIn(com1 + 5), 0x61);
  EXPECT_EQ(scripted::CallerBytesWaiting(), 1u);  // B waits on the line while RBR is full
  Pump();
  EXPECT_EQ(scripted::CallerBytesWaiting(), 1u);
  EXPECT_EQ(PortIn(com1), 'A');
  EXPECT_EQ(PortIn(com1 + 2), 0x04);  // B entered RBR
  EXPECT_EQ(PortIn(com1), 'B');
  EXPECT_EQ(PortIn(com1 + 5), 0x60);
  EXPECT_EQ(PortIn(com1 + 2), 0x01);
  EXPECT_EQ(PortIn(com1), 'B');  // RBR keeps the last byte; DR stays clear
  EXPECT_EQ(PortIn(com1 + 5), 0x60);
}

TEST_F(UartTest, InterruptOnlyWithReceiveEnableDataAndOut2) {
  struct Case {
    uint8_t ier, mcr;
    const char* callerBytes;
    int calls;
  } cases[] = {
      {0x01, 0x08, "AB", 2}, {0x01, 0x0B, "ABC", 3}, {0x01, 0x03, "AB", 0},
      {0x02, 0x0B, "AB", 0}, {0x01, 0x0B, "", 0},
  };
  for (const Case& c : cases) {
    StartCase();
    DosSetVector(0x0C, ReceiveHandler);
    PortOut(0x21, 0xA8);
    scripted::CallerSendsAt(0, c.callerBytes);
    PortOut(com1 + 1, c.ier);
    PortOut(com1 + 4, c.mcr);
    Pump();
    EXPECT_EQ(handlerCalls, c.calls) << "IER " << int(c.ier) << " MCR " << int(c.mcr);
    if (c.calls > 0) {
      EXPECT_EQ(handlerBytes, c.callerBytes);
    }
  }
}

TEST_F(UartTest, RaisingOut2DeliversWaitingByte) {
  DosSetVector(0x0C, ReceiveHandler);
  PortOut(0x21, 0xA8);
  scripted::CallerSendsAt(0, "Z");
  PortOut(com1 + 1, 0x01);
  Pump();
  EXPECT_EQ(handlerCalls, 0);
  PortOut(com1 + 4, 0x0B);
  Pump(1);
  EXPECT_EQ(handlerBytes, "Z");
}

TEST_F(UartTest, EachPortOnItsIrqAndOnlyTheOpenedOneReceives) {
  struct Case {
    int com;
    uint16_t base;
    uint8_t vector, mask;
  } cases[] = {{0, 0x3F8, 0x0C, 0xEF},
               {1, 0x2F8, 0x0B, 0xF7},
               {2, 0x3E8, 0x0C, 0xEF},
               {3, 0x2E8, 0x0B, 0xF7}};
  static uint16_t base;
  for (const Case& c : cases) {
    StartCase();
    base = c.base;
    DosSetVector(c.vector, [] {
      ++handlerCalls;
      handlerBytes.push_back(static_cast<char>(PortIn(base)));
      PortOut(0x20, 0x20);
    });
    PortOut(0x21, PortIn(0x21) & c.mask);
    scripted::CallerSendsAt(0, "xy");
    PortOut(c.base + 1, 0x01);
    PortOut(c.base + 4, 0x0B);
    Pump();
    EXPECT_EQ(handlerBytes, "xy") << "COM" << c.com + 1;
    for (int other = 0; other < 4; ++other) {
      if (other != c.com) {
        EXPECT_EQ(scripted::UartRegister(other, 5), 0x60);
      }
    }
  }
}

TEST_F(UartTest, LineSeesTransmitModemControlAndOneConnect) {
  PortOut(com1, 'h');
  PortOut(com1 + 1, 0x00);
  EXPECT_EQ(scripted::LineOpens(), 0);
  PortOut(com1 + 1, 0x01);
  PortOut(com1 + 1, 0x00);
  PortOut(com1 + 1, 0x01);
  EXPECT_EQ(scripted::LineOpens(), 1);
  PortOut(com1 + 4, 0x0B);
  EXPECT_EQ(scripted::LineModemControl(), 0x0B);
  PortOut(com1 + 4, 0x00);
  EXPECT_EQ(scripted::LineModemControl(), 0x00);
  PortOut(com1, 'i');
  EXPECT_EQ(scripted::LineOutput(), "hi");
}

TEST_F(UartTest, StalledTransmitterHoldsTheLastByteWritten) {
  scripted::StallTransmitterAt(0, true);
  scripted::StallTransmitterAt(5, false);
  PortOut(com1, 'a');
  PortOut(com1, 'b');  // overwrites THR, as on the chip
  EXPECT_EQ(PortIn(com1 + 5) & 0x20, 0);
  EXPECT_EQ(scripted::LineOutput(), "");
  scripted::SetTicks(5);
  EXPECT_EQ(PortIn(com1 + 5), 0x60);
  EXPECT_EQ(scripted::LineOutput(), "b");
  PortOut(com1, 'c');
  EXPECT_EQ(scripted::LineOutput(), "bc");
}

TEST_F(UartTest, ModemStatusDeltasClearOnReadNotOnPeek) {
  scripted::SetCarrierAt(3, false);
  scripted::SetCarrierAt(4, true);
  scripted::SetTicks(3);
  EXPECT_EQ(PortIn(com1 + 6), 0x18);
  EXPECT_EQ(PortIn(com1 + 6), 0x10);
  scripted::SetTicks(4);
  Pump(1);
  EXPECT_EQ(scripted::UartRegister(0, 6), 0x98);
  EXPECT_EQ(scripted::UartRegister(0, 6), 0x98);
  EXPECT_EQ(PortIn(com1 + 6), 0x98);
  EXPECT_EQ(PortIn(com1 + 6), 0x90);
}

TEST_F(UartTest, PortWithoutLine) {
  pc::AttachLine(1, nullptr);
  PortOut(0x2F8 + 1, 0x01);
  PortOut(0x2F8, 'q');
  EXPECT_EQ(PortIn(0x2F8 + 5), 0x60);
  EXPECT_EQ(PortIn(0x2F8 + 6), 0x00);
  EXPECT_EQ(scripted::LineOutput(), "");
  EXPECT_EQ(PortIn(0x300), 0xFF);  // no device there
}

}  // namespace
