// The scripted machine's step, clock, console and end of the program. Its
// caller, keyboard and recordings are in scripted_caller.cpp, its directory
// and files in scripted_files.cpp; the step drives both.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/scripted/scripted.h"
#include "platform/scripted/scripted_devices.h"

namespace {

struct ScriptedState {
  std::string directory;
  std::string console;
  bool failConsole = false;
  bool failConsoleAtFlush = false;
  uint32_t ticks = 0;
  uint32_t ticksPerPoll = 0;
  uint64_t waitedMicroseconds = 0;
  uint64_t waitRemainder = 0;  // microseconds short of a whole tick
  bool sleepsWhenIdle = false;
  uint64_t idleSleeps = 0;
  uint64_t polls = 0;  // platform operations since Reset
  DosTime time{14, 5, 9, 0};
  DosDate date{1991, 3, 7};
  std::string programPath;
};

ScriptedState state;

// Far beyond what any scripted call needs (a two-minute time-out at one tick
// per poll takes a few thousand), and reached in seconds by a loop that hangs.
constexpr uint64_t maxPolls = 20'000'000;

}  // namespace

namespace scripted {

namespace {

void PowerOn(const std::string& directory) {
  state = ScriptedState{};
  state.directory = directory;
  if (chdir(state.directory.c_str()) != 0) abort();
  pc::ResetBoard();
  ResetRandom();
  ResetScriptedDevices();
}

}  // namespace

// The last directory goes with the process, so that tests and fuzzing
// leave nothing under TMPDIR (a tmpfs holds it in memory).
void RemoveLastDirectory() {
  if (!state.directory.empty()) RemoveDirectory(state.directory);
}

void Reset() {
  static bool removalAtExit = false;
  if (!removalAtExit) removalAtExit = atexit(RemoveLastDirectory) == 0;
  std::string oldDirectory = state.directory;
  PowerOn(MakeDirectory());
  if (!oldDirectory.empty()) RemoveDirectory(oldDirectory);
}

void Restart() {
  if (state.directory.empty()) return Reset();
  std::string directory = state.directory;
  EmptyDirectory(directory);
  PowerOn(directory);
}

const std::string& Directory() {
  return state.directory;
}

int Run(const std::function<void()>& program) {
  SettleFiles();
  try {
    program();
  } catch (const ProgramEnded& end) {
    return end.exitCode;
  }
  return -1;
}

void SetTicks(uint32_t ticks) {
  state.ticks = ticks % ticksPerDay;
}
uint32_t Ticks() {
  return state.ticks;
}
void AdvanceTicks(uint32_t ticks) {
  state.ticks = static_cast<uint32_t>((static_cast<uint64_t>(state.ticks) + ticks) % ticksPerDay);
}
void SetTicksPerPoll(uint32_t ticks) {
  state.ticksPerPoll = ticks;
}

void SetTime(const DosTime& time) {
  state.time = time;
}
void SetDate(const DosDate& date) {
  state.date = date;
}
void SetProgramPath(const std::string& dosPath) {
  state.programPath = dosPath;
}

const std::string& Console() {
  return state.console;
}
void ClearConsole() {
  state.console.clear();
}
void FailConsoleWrites(bool fail) {
  state.failConsole = fail;
}
void FailConsoleAtFlush(bool fail) {
  state.failConsoleAtFlush = fail;
}

uint64_t WaitedMicroseconds() {
  return state.waitedMicroseconds;
}

void SetIdleSleeps(bool sleeps) {
  state.sleepsWhenIdle = sleeps;
}
uint64_t IdleSleeps() {
  return state.idleSleeps;
}

}  // namespace scripted

void MachinePoll() {
  scripted::SettleFiles();
  if (++state.polls > maxPolls) {
    throw scripted::ScriptError(
        "scripted machine: more than 20,000,000 platform operations "
        "since Reset; the program seems to wait for something the "
        "script never brings");
  }
  scripted::PlayEventsDue(state.ticks);
}

void MachinePortWritten(uint16_t port, uint8_t value) {
  scripted::RecordPortWrite(port, value, state.ticks);
}

// The BIOS waits for a key: time passes a tick per pass until the script's
// next key.
void MachineKeyboardWait() {
  if (!scripted::KeyMayStillCome()) {
    throw scripted::ScriptError(
        "scripted keyboard: the BIOS waits for a key (INT 16h, AH=00h) and the script has "
        "none to come");
  }
  scripted::AdvanceTicks(1);
}

// Time on the scripted machine passes only as the test says.
void MachineKeyboardIdle() {}

uint32_t MachineTicks() {
  uint32_t now = state.ticks;
  scripted::AdvanceTicks(state.ticksPerPoll);
  return now;
}

void MachineWaitMicroseconds(uint64_t microseconds) {
  state.waitedMicroseconds += microseconds;
  // 1,193,182 / 65,536 ticks a second: one tick is 54,925.4 microseconds.
  uint64_t total = state.waitRemainder + microseconds * 1193182ull;
  uint64_t perTick = 65536ull * 1000000ull;
  scripted::AdvanceTicks(static_cast<uint32_t>((total / perTick) % ticksPerDay));
  state.waitRemainder = total % perTick;
}

// The deadline may lie past midnight, where the count starts again at 0. An
// event played since the last call may have changed what the loop looked at
// before it: the loop looks again first, as a host does after news.
void MachineIdleUntil(uint32_t tick) {
  if (!state.sleepsWhenIdle) return;
  uint32_t ahead = (tick + ticksPerDay - state.ticks) % ticksPerDay;
  if (ahead == 0 || ahead > ticksPerDay / 2) return;
  if (scripted::EventsPlayedSinceIdle() || scripted::CallerBytesWaiting() > 0) return;
  uint32_t toEvent = 0;
  if (scripted::TicksToNextEvent(state.ticks, toEvent) && toEvent < ahead) ahead = toEvent;
  if (ahead <= 1) return;
  scripted::AdvanceTicks(ahead - 1);
  ++state.idleSleeps;
}

bool MachineConsoleOut(std::string_view bytes) {
  if (state.failConsole) return false;
  state.console.append(bytes);
  return true;
}

bool MachineConsoleFlush() {
  return !state.failConsole && !state.failConsoleAtFlush;
}

void MachineReportError(std::string_view line) {
  state.console.append("[stderr] ");
  state.console.append(line);
}

void MachineExit(int exitCode) {
  throw scripted::ProgramEnded{exitCode};
}

void MachineGetTime(DosTime& time) {
  time = state.time;
}
void MachineGetDate(DosDate& date) {
  date = state.date;
}
std::string_view MachineProgramPath() {
  return state.programPath;
}
