// The Windows machine: the emulated PC on Windows, as the host machine is on
// Linux. The console, the keyboard and the lines behind the COM ports are
// where the settings say. The date and the time are the system clock's, read
// at every call; the BIOS tick count starts from its time of day once and
// runs on the performance counter after. The hooks call into the machine's
// modules; WinStart wires them on first use.
#include <windows.h>

#include <string>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/console/win_console.h"
#include "platform/win/keyboard/win_keyboard.h"
#include "platform/win/line/win_line.h"
#include "platform/win/machine/win_run.h"
#include "platform/win/machine/win_wait.h"

namespace {

std::string programPath;
bool programPathRead = false;

// With no keyboard at all a local session's wait for a key could never end:
// it is answered as if the SysOp had pressed Enter, so the door returns to
// the BBS.
void AnswerForMissingKeyboard() {
  if (WinKeyboardHandle() == nullptr) pc::PushKey(0x0D, 0x1C);
}

// The date and time, read at every call; the machine starts first.
SYSTEMTIME LocalNow() {
  WinStart();
  SYSTEMTIME local;
  GetLocalTime(&local);
  return local;
}

}  // namespace

// MachinePoll alone does not start the machine: it runs before every DOS
// file operation too, and most calls end after the announcer's two files.
void MachinePoll() {
  WinCountOperation();
  WinCheckEvents();
  WinKeyboardPoll(false);
  WinLinesPoll();
}

uint32_t MachineTicks() {
  WinStart();
  return WinTicks();
}

void MachineWaitMicroseconds(uint64_t microseconds) {
  WinStart();
  WinPause(microseconds);
}

void MachineKeyboardWait() {
  WinStart();
  AnswerForMissingKeyboard();
  WinKeyWait();
}

void MachineKeyboardIdle() {
  WinStart();
  AnswerForMissingKeyboard();
  WinIdleLook();
}

void MachineIdleUntil(uint32_t tick) {
  WinStart();
  WinIdleUntil(tick);
}

void MachinePortWritten(uint16_t, uint8_t) {
  WinStart();
}

bool MachineConsoleOut(std::string_view bytes) {
  WinStart();
  WinConsoleOpenWhenUsed();
  NoteSomethingNew(idleWatch);
  return WinConsoleOut(bytes);
}

bool MachineConsoleFlush() {
  WinStart();
  return WinConsoleFlush();
}

// Standard error is the board's log: a console window gets CR LF.
void MachineReportError(std::string_view line) {
  WinStart();
  WinConsoleWritePending();  // what came before it goes first
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  std::string text(line);
  text += GetConsoleMode(errors, &mode) ? "\r\n" : "\n";
  WinWriteAll(errors, text);
}

void MachineExit(int exitCode) {
  WinStart();
  WinEnd(exitCode);
}

void MachineGetTime(DosTime& time) {
  SYSTEMTIME local = LocalNow();
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  time.hundredths = static_cast<uint16_t>(local.wMilliseconds / 10);
}

void MachineGetDate(DosDate& date) {
  SYSTEMTIME local = LocalNow();
  date.year = local.wYear;
  date.month = local.wMonth;
  date.day = local.wDay;
}

std::string_view MachineProgramPath() {
  WinStart();
  if (!programPathRead) {
    programPathRead = true;
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) programPath.assign(buffer, length);
  }
  return programPath;
}
