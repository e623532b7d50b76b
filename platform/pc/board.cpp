// The board: which device answers which I/O port, how the UARTs' interrupt
// outputs reach the two 8259s, and the CPU's side of an interrupt (the
// interrupt flag, the acknowledge, the call through the vector, the return).
// The board owns the step: every platform operation that reaches a device
// (a port, a vector, the BIOS data area) enters here, runs Step, and then
// asks the device, which never calls back.
#include "platform/pc/board.h"

#include <cstdint>

#include "platform/chips/pic_8259.h"
#include "platform/chips/uart_8250.h"
#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/pic.h"
#include "platform/pc/uart.h"
#include "platform/platform.h"

namespace pc {
namespace {

constexpr int comPorts = 4;
constexpr uint16_t comBaseTable[comPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t comIrqTable[comPorts] = {4, 3, 4, 3};

// As a PC/AT's BIOS leaves them: the master passes the timer, the keyboard,
// the cascade and the diskette (IRQ 0, 1, 2, 6); the slave passes nothing.
// The serial lines stay masked until a driver opens one.
constexpr uint8_t masterPowerOnMask = 0xB8;
constexpr uint8_t slavePowerOnMask = 0xFF;

// A step lets this many interrupts through at most, so a line that never
// runs dry cannot keep the main line from running.
constexpr int maxInterruptsPerStep = 4096;

struct Board {
  Uart8250 uart[comPorts];
  uint8_t comIrq[comPorts] = {comIrqTable[0], comIrqTable[1], comIrqTable[2], comIrqTable[3]};
  Pic8259 master{masterPowerOnMask};
  Pic8259 slave{slavePowerOnMask};
  bool interruptFlag = true;  // the CPU's IF
};

// Statically in its power-on state, so a machine that never resets the board
// starts from the same state as one that does.
constinit Board board;

// The COM port whose registers include port, or -1.
int ComAt(uint16_t port) {
  for (int com = 0; com < comPorts; ++com) {
    if (port >= comBaseTable[com] && port < comBaseTable[com] + UART_REGISTERS) return com;
  }
  return -1;
}

uint8_t ComOffset(int com, uint16_t port) {
  return static_cast<uint8_t>(port - comBaseTable[com]);
}

// The UARTs' requests the PICs' inputs were last set from, and whether a PIC
// changed itself since (a register read or written, a level acknowledged, a
// reset). The lines are derived after every operation and every byte: with
// neither changed they would come out as they are.
uint16_t lastRequests = 0;
bool picsChanged = true;

// Whether the last delivery left the board at rest: every receiver asked,
// the PICs' inputs derived, nothing deliverable, and nothing changed since
// that could change any of it (a read of RBR or of a port off the UARTs, a
// write but THR's, the interrupt flag set, the wiring, a line's new bytes).
// A step at rest would only find the same again. The door's send loop makes three platform
// operations a byte, none of which moves a request.
bool atRest = false;

// The one place that derives the PICs' inputs from the devices' state; it
// runs after every change of that state.
void UpdateInterruptLines() {
  uint16_t irq = 0;
  for (int com = 0; com < comPorts; ++com) {
    if (board.uart[com].InterruptRequest()) irq |= static_cast<uint16_t>(1u << board.comIrq[com]);
  }
  if (!picsChanged && irq == lastRequests) return;
  lastRequests = irq;
  picsChanged = false;
  board.slave.SetInputs(static_cast<uint8_t>(irq >> PIC_LINES));
  uint8_t cascade = static_cast<uint8_t>(1u << PIC_CASCADE_IR);
  uint8_t master = static_cast<uint8_t>(irq & ~cascade);
  if (board.slave.PendingLine() >= 0) master |= cascade;
  board.master.SetInputs(master);
}

// The CPU enters the handler with IF clear and its return restores IF as
// it was, also when the handler ends the program by throwing. Together with
// the in-service bit this keeps a handler from being re-entered by its own
// line: only a line of higher priority can nest once the handler sets IF.
class InterruptFrame {
 public:
  InterruptFrame() : savedFlag(board.interruptFlag) { board.interruptFlag = false; }
  ~InterruptFrame() { board.interruptFlag = savedFlag; }
  InterruptFrame(const InterruptFrame&) = delete;
  InterruptFrame& operator=(const InterruptFrame&) = delete;

 private:
  bool savedFlag;
};

// Acknowledges the highest-priority pending interrupt and calls its
// handler; false when none is pending.
bool DeliverOne() {
  int level = board.master.PendingLine();
  if (level < 0) return false;
  uint8_t vector;
  if (level == PIC_CASCADE_IR) {
    int slaveLevel = board.slave.PendingLine();
    if (slaveLevel < 0) return false;
    board.slave.Acknowledge(static_cast<uint8_t>(slaveLevel));
    vector = static_cast<uint8_t>(PIC_SLAVE_VECTOR + slaveLevel);
  } else {
    vector = static_cast<uint8_t>(PIC_MASTER_VECTOR + level);
  }
  board.master.Acknowledge(static_cast<uint8_t>(level));
  picsChanged = true;
  UpdateInterruptLines();
  InterruptFrame frame;
  HandlerAt(vector)();
  return true;
}

uint8_t ReadPort(uint16_t port) {
  int com = ComAt(port);
  if (com >= 0) {
    uint8_t offset = ComOffset(com, port);
    if (offset == UART_RBR) atRest = false;  // frees the receiver for the next byte
    return board.uart[com].Read(offset);
  }
  picsChanged = true;  // a port off the UARTs may be a PIC's
  atRest = false;
  switch (port) {
    case PIC_MASTER_CMD:
      return board.master.ReadCommand();
    case PIC_MASTER_IMR:
      return board.master.ReadData();
    case PIC_SLAVE_CMD:
      return board.slave.ReadCommand();
    case PIC_SLAVE_IMR:
      return board.slave.ReadData();
    default:
      return 0xFF;  // nothing on the bus
  }
}

// THR's byte goes to the line and moves no request (the model has no
// transmitter interrupt); every other register may.
void WritePort(uint16_t port, uint8_t value) {
  int com = ComAt(port);
  if (com >= 0) {
    uint8_t offset = ComOffset(com, port);
    if (offset != UART_THR) atRest = false;
    board.uart[com].Write(offset, value);
    return;
  }
  picsChanged = true;
  atRest = false;
  switch (port) {
    case PIC_MASTER_CMD:
      board.master.WriteCommand(value);
      break;
    case PIC_MASTER_IMR:
      board.master.WriteData(value);
      break;
    case PIC_SLAVE_CMD:
      board.slave.WriteCommand(value);
      break;
    case PIC_SLAVE_IMR:
      board.slave.WriteData(value);
      break;
    default:
      break;
  }
}

}  // namespace

void ResetBoard() {
  for (int com = 0; com < comPorts; ++com) {
    board.uart[com].Attach(nullptr);
    board.uart[com].Reset();
    board.comIrq[com] = comIrqTable[com];
  }
  board.master.Reset(masterPowerOnMask);
  board.slave.Reset(slavePowerOnMask);
  picsChanged = true;
  atRest = false;
  board.interruptFlag = true;
  ResetVectors();
  ResetBiosData();
  ResetConsoleCursor();
}

void AttachLine(int comIndex, SerialLine* line) {
  if (comIndex < 0 || comIndex >= comPorts) return;
  board.uart[comIndex].Attach(line);
  atRest = false;
  UpdateInterruptLines();
}

void SetComIrq(int comIndex, uint8_t irq) {
  if (comIndex < 0 || comIndex >= comPorts || irq > 15) return;
  board.comIrq[comIndex] = irq == PIC_CASCADE_IR ? 9 : irq;  // the AT routes bus IRQ 2 to 9
  atRest = false;
  UpdateInterruptLines();
}

void DeliverInterrupts() {
  if (atRest) return;
  for (int delivered = 0; delivered < maxInterruptsPerStep; ++delivered) {
    for (Uart8250& uart : board.uart) uart.Receive();
    UpdateInterruptLines();
    if (!board.interruptFlag || !DeliverOne()) {
      atRest = true;
      return;
    }
  }
  // The share ran out, not the requests. The last handler's own steps, taken
  // with IF clear, may have left the board marked at rest; the return set IF.
  atRest = false;
}

void NoteLineInput() {
  atRest = false;
}

void Step() {
  MachinePoll();
  DeliverInterrupts();
}

uint8_t PeekPort(uint16_t port) {
  int com = ComAt(port);
  if (com >= 0) return board.uart[com].Peek(ComOffset(com, port));
  return ReadPort(port);  // the PICs' registers read without side effects
}

uint8_t PeekUart(int comIndex, uint8_t offset) {
  if (comIndex < 0 || comIndex >= comPorts || offset >= UART_REGISTERS) return 0xFF;
  return board.uart[comIndex].Peek(offset);
}

uint8_t PicInService(int controller) {
  return controller == 0 ? board.master.InService() : board.slave.InService();
}

// The devices' own answers, for the machines.
bool PushKey(uint8_t character, uint8_t scanCode) {
  return PutKey(character, scanCode);
}
bool KeyInBuffer() {
  return KeyWaiting();
}
void TrackConsole(std::string_view bytes) {
  FollowConsole(bytes);
}
uint8_t CursorRow() {
  return ConsoleCursorRow();
}
uint8_t CursorColumn() {
  return ConsoleCursorColumn();
}
uint32_t UnhookedInterrupts(uint8_t vector) {
  return PowerOnHandlerCalls(vector);
}

}  // namespace pc

uint8_t PortIn(uint16_t port) {
  pc::Step();
  uint8_t value = pc::ReadPort(port);
  if (!pc::atRest) pc::UpdateInterruptLines();
  return value;
}

// A write may unmask, acknowledge or enable an interrupt; the CPU takes it
// right after the instruction, so the write's own step comes after it too.
void PortOut(uint16_t port, uint8_t value) {
  pc::Step();
  MachinePortWritten(port, value);
  pc::WritePort(port, value);
  pc::DeliverInterrupts();
}

void EnableInterrupts() {
  pc::Step();
  pc::board.interruptFlag = true;
  pc::atRest = false;
  pc::DeliverInterrupts();
}

void DisableInterrupts() {
  pc::Step();
  pc::board.interruptFlag = false;
}

InterruptHandler DosGetVector(uint8_t vector) {
  pc::Step();
  return pc::HandlerAt(vector);
}

void DosSetVector(uint8_t vector, InterruptHandler handler) {
  pc::Step();
  pc::SetHandlerAt(vector, handler);
}

uint16_t BiosPeekWord(uint16_t offset) {
  pc::Step();
  return static_cast<uint16_t>(pc::ReadBiosData(offset, 2));
}

uint32_t BiosPeekDword(uint16_t offset) {
  pc::Step();
  return pc::ReadBiosData(offset, 4);
}
