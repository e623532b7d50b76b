// The wait of the Windows machine: one WaitForMultipleObjects, never a loop
// of looks; see win_wait.h.
#include "platform/win/machine/win_wait.h"

#include <windows.h>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/pc/devices.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/console/win_console.h"
#include "platform/win/keyboard/win_keyboard.h"
#include "platform/win/line/win_line.h"
#include "platform/win/machine/win_run.h"

namespace {

// The stop event, the console, and for each COM port's line its socket's or
// reader's event, or a COM port's read, write and WaitCommEvent.
constexpr int maxWaitHandles = 2 + 3 * 4;

uint64_t operationCount = 0;
uint64_t lastIdleLook = 0;  // the operation of the last look that found nothing

// Writes the console's and the lines' queues, then sleeps up to milliseconds
// (INFINITE: until something comes) and takes in what arrived. News since
// the loop last looked, or a line's close still to read, means no sleep.
void WaitUpTo(DWORD milliseconds) {
  WinConsoleWritePending();
  WinLinesFlush();
  HANDLE handles[maxWaitHandles];
  DWORD count = 0;
  handles[count++] = WinStopEvent();
  DWORD keyboardAt = WinKeyboardHandle() != nullptr ? count : MAXDWORD;
  if (keyboardAt != MAXDWORD) handles[count++] = WinKeyboardHandle();
  DWORD firstLine = count;
  count += static_cast<DWORD>(
      WinLinesWaitHandles(reinterpret_cast<void**>(handles + count), maxWaitHandles - count));
  uint64_t newsBefore = idleWatch.newsSeen;
  WinCheckEvents();
  if (idleWatch.newsSeen != newsBefore || WinLinesNeedLook()) milliseconds = 0;
  if (WinLinesLookEachTick() && WinMillisecondsToNextTick() < milliseconds) {
    milliseconds = WinMillisecondsToNextTick();
  }
  DWORD ready = WaitForMultipleObjects(count, handles, FALSE, milliseconds);
  WinCheckEvents();
  DWORD index = ready - WAIT_OBJECT_0;
  WinKeyboardPoll(ready < WAIT_OBJECT_0 + count && index == keyboardAt);
  WinLinesWaited(ready < WAIT_OBJECT_0 + count && index >= firstLine);
}

}  // namespace

void WinCountOperation() {
  ++operationCount;
}

void WinIdleLook() {
  bool waiting = operationCount == lastIdleLook + 1;
  lastIdleLook = operationCount;
  if (waiting && !pc::KeyWaiting()) WaitUpTo(INFINITE);
}

void WinKeyWait() {
  if (!pc::KeyWaiting()) WaitUpTo(INFINITE);
}

// What the loop wrote goes out before the hint is weighed: a write may find
// the caller gone, which is news the loop has not seen yet.
void WinIdleUntil(uint32_t tick) {
  WinConsoleWritePending();
  WinLinesFlush();
  if (!IdleHint(idleWatch)) return;
  uint32_t milliseconds = WinMillisecondsToTick(tick);
  if (milliseconds > 0) WaitUpTo(milliseconds);
}

void WinPause(uint64_t microseconds) {
  WinConsoleWritePending();
  WinLinesFlush();
  uint64_t deadline = WinSteadyMilliseconds() + (microseconds + 999) / 1000;
  for (uint64_t now = WinSteadyMilliseconds(); now < deadline; now = WinSteadyMilliseconds()) {
    WaitForSingleObject(WinStopEvent(), static_cast<DWORD>(deadline - now));
    WinCheckEvents();
  }
}
