// A control event comes on a thread of its own, which only notes it and
// wakes the door's wait; the door ends at the next platform operation or
// when the wait wakes, where the full end is safe to run. A second event
// while the first waits ends the program at once, in case it is stuck.
#include "platform/win/machine/win_run.h"

#include <winsock2.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/win/console/win_console.h"
#include "platform/win/keyboard/win_keyboard.h"
#include "platform/win/line/win_line.h"

namespace {

struct ControlEnd {
  DWORD event;
  int exitCode;
};

constexpr ControlEnd controlEndTable[] = {
    {CTRL_C_EVENT, 130},    {CTRL_BREAK_EVENT, 131},  {CTRL_CLOSE_EVENT, 0},
    {CTRL_LOGOFF_EVENT, 0}, {CTRL_SHUTDOWN_EVENT, 0},
};

bool started = false;
HANDLE stopEvent = nullptr;
volatile LONG endPending = 0;
volatile LONG endCode = 0;

// Windows ends the process once the handler of a close, log-off or
// shutdown returns: that handler waits for the door's own end instead.
BOOL WINAPI OnControl(DWORD event) {
  for (const ControlEnd& row : controlEndTable) {
    if (row.event != event) continue;
    if (InterlockedExchange(&endPending, 1) != 0) ExitProcess(static_cast<UINT>(endCode));
    endCode = row.exitCode;
    SetEvent(stopEvent);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    Sleep(INFINITE);
  }
  return FALSE;
}

void EndSteps() {
  WinLinesNoteTelnet();
  WinConsoleEnd();
  WinLinesEnd();
  WinKeyboardEnd();
}

// A return from main: the console's last bytes, not yet written, may fail too.
void EndOfMain() {
  if (!WinConsoleFlush()) RunTimeError(dosWriteFault);
  EndSteps();
}

}  // namespace

void WinStart() {
  if (started) return;
  started = true;
  stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
  std::atexit(EndOfMain);
  WinConsoleStart();
  WinKeyboardStart();
  WinLinesStart();
}

void WinStartSurvey() {
  started = true;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

void* WinStopEvent() {
  return stopEvent;
}

void WinCheckEvents() {
  if (endPending == 0) return;
  EndSteps();
  ExitProcess(static_cast<UINT>(endCode));
}

void WinEnd(int exitCode) {
  EndSteps();
  ExitProcess(static_cast<UINT>(exitCode));
}
