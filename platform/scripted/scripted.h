// The scripted machine: the PC for tests. A virtual BIOS tick count that the
// test sets and advances, captured console output, files in a temporary
// directory, a fixed clock and date, and the program's end as an exception
// that Run catches.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace scripted {

// Thrown by DosExit on the scripted machine.
struct ProgramEnded {
  int exitCode;
};

// Thrown when the program waits for something the script will never bring,
// so that the test fails instead of hanging: the BIOS key wait with no key
// to come, or more than 20,000,000 platform operations since Reset.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Power-on state: a fresh temporary directory as the current directory, the
// tick count at 0, the clock at 14:05:09.00 on 7 March 1991, an empty console,
// the board at power-on with the scripted caller on all four COM ports, no
// script, nothing recorded.
void Reset();
// The same power-on state in the directory of the last Reset, emptied: a
// cheap fresh start for each of many runs in one process (fuzzing). Without
// an earlier Reset it is one. A file the last script wrote may stay on disk
// until the next script writes it again (in place, which costs less than a
// new file) or the program's first operation removes it: the program and
// the script's own calls always find the directory emptied.
void Restart();
const std::string& Directory();

// Runs program until it returns (result -1) or ends the program (its exit code).
int Run(const std::function<void()>& program);

void WriteFile(const std::string& name, std::string_view bytes);
std::string ReadFile(const std::string& name);  // empty when missing
bool FileIsThere(const std::string& name);

void SetTicks(uint32_t ticks);
uint32_t Ticks();
void AdvanceTicks(uint32_t ticks);  // wraps at midnight as the BIOS does
// How far every read of the tick count moves the clock on (0: it stands).
void SetTicksPerPoll(uint32_t ticks);

void SetTime(const DosTime& time);
void SetDate(const DosDate& date);
void SetProgramPath(const std::string& dosPath);

const std::string& Console();
void ClearConsole();
void FailConsoleWrites(bool fail);
// The console takes every write and fails at each flush, as a buffered
// console finds a failed write only when it writes.
void FailConsoleAtFlush(bool fail);

// Microseconds the BIOS wait service was asked for, in total.
uint64_t WaitedMicroseconds();

// How the machine takes a poll loop's IdleUntilTick. By default as a PC
// does, not at all: the loop polls on, the clock moving as the test says.
// Sleeping, it stands in for a host that sleeps until something can change:
// the clock jumps to the last tick before the loop's deadline or the
// script's next event, whichever is nearer, so that the loop's next pass
// reads that tick and the one after as a busy loop would have, and decides
// at the same tick. Nothing jumps while received bytes wait for the UART.
void SetIdleSleeps(bool sleeps);
// How often, since Reset, a sleeping machine's clock jumped: the sleeps of
// a host.
uint64_t IdleSleeps();

// ---------------------------------------------------------------- the caller
// One scripted caller stands behind all four COM ports. Carrier and CTS are up
// and the transmitter takes every byte until the script says otherwise; events
// happen at the first poll at which the tick count has reached their tick, in
// the order of their ticks, and of the calls for equal ticks. A UART receives
// only once the driver has opened the line (its first non-zero IER), so the
// bytes go to the port the driver opened.
void CallerSendsAt(uint32_t tick, std::string_view bytes);
void SetCarrierAt(uint32_t tick, bool carrier);
void SetClearToSendAt(uint32_t tick, bool clear);
// While stalled, THR does not empty (LSR THRE clear); a byte written to it
// anyway replaces the one waiting there, which goes out when the stall ends.
void StallTransmitterAt(uint32_t tick, bool stalled);

// Every byte that left on the line, in order.
const std::string& LineOutput();
// Received bytes that have arrived and wait on the line for a free RBR.
size_t CallerBytesWaiting();
int LineOpens();             // how often a UART opened the line (Connect)
uint8_t LineModemControl();  // the MCR the line last saw (00h before any)

// Wires a COM port to another IRQ line (a port on IRQ 8-15 goes through the
// second PIC); Reset restores IRQ 4, 3, 4, 3.
void SetComIrq(int comIndex, uint8_t irq);

// ---------------------------------------------------------------- the keyboard
// The key is put into the BIOS buffer as the keyboard interrupt would; a key
// that finds the buffer full is lost. While the BIOS service 16h/00h waits
// for a key, the clock runs on a tick per pass until the next scripted key
// arrives; with none left, the wait throws ScriptError.
void KeyAt(uint32_t tick, uint8_t character, uint8_t scanCode);

// ---------------------------------------------------------------- recordings
struct PortWrite {
  uint16_t port;
  uint8_t value;
  uint32_t tick;  // the tick count when it was written
  bool operator==(const PortWrite& other) const {
    return port == other.port && value == other.value;
  }
};
const std::vector<PortWrite>& PortWrites();

// Register values as they stand, read without the side effects of a read.
uint8_t UartRegister(int comIndex, uint8_t offset);
uint8_t PicMaskRegister();                     // port 21h
uint8_t SlavePicMaskRegister();                // port A1h
uint8_t PicInServiceRegister(int controller);  // 0: master, 1: slave

// Interrupts taken by a vector still holding its power-on handler.
uint32_t UnhookedInterrupts(uint8_t vector);

}  // namespace scripted
