// DOS services that every machine provides the same way on top of its hooks:
// console writes, time and date, the end of the program and run-time errors.
#include <string>

#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/platform.h"

namespace {

void (*runErrorHook)() = nullptr;

}  // namespace

const char* DosErrorName(int code) {
  switch (code) {
    case dosFileNotFound:
      return "file not found";
    case dosPathNotFound:
      return "path not found";
    case dosTooManyOpenFiles:
      return "too many open files";
    case dosAccessDenied:
      return "file access denied";
    case dosInvalidHandle:
      return "invalid file handle";
    case dosReadFault:
      return "disk read error";
    case dosWriteFault:
      return "disk write error";
    default:
      return "I/O error";
  }
}

void SetRunErrorHook(void (*hook)()) {
  runErrorHook = hook;
}

void RunTimeError(int dosCode) {
  if (void (*hook)() = runErrorHook) {
    runErrorHook = nullptr;  // a failure inside the hook must not loop
    hook();
  }
  std::string line =
      "Runtime error " + std::to_string(dosCode) + ": " + DosErrorName(dosCode) + ".";
  if (!MachineConsoleOut(line + "\r\n") || !MachineConsoleFlush()) MachineReportError(line);
  MachineExit(dosCode);
}

void ConsoleWrite(std::string_view bytes) {
  pc::Step();
  pc::TrackConsole(bytes);
  if (!MachineConsoleOut(bytes)) RunTimeError(dosWriteFault);
}

void ConsoleWriteLine(std::string_view bytes) {
  ConsoleWrite(bytes);
  ConsoleWrite("\r\n");
}

void ConsoleFlush() {
  pc::Step();
  if (!MachineConsoleFlush()) RunTimeError(dosWriteFault);
}

void DosGetTime(DosTime& time) {
  pc::Step();
  MachineGetTime(time);
}

void DosGetDate(DosDate& date) {
  pc::Step();
  MachineGetDate(date);
}

std::string ProgramPath() {
  return std::string(MachineProgramPath());
}

// The console keeps what the door writes until a flush, so a write that
// failed may be known only here: it is still a run-time error, not the end
// the door chose.
void DosExit(int exitCode) {
  ConsoleFlush();
  MachineExit(exitCode);
}

// A 32-bit linear congruential generator with a fixed seed, so every run
// draws the same sequence.
namespace {
uint32_t randomState = 0;
}  // namespace

uint16_t RandomBelow(uint16_t bound) {
  if (bound == 0) return 0;
  randomState = randomState * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(randomState) * bound) >> 32);
}

void ResetRandom() {
  randomState = 0;
}
