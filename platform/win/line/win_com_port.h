// A serial port as a caller's line on Windows: a COM port the door opens by
// name (COM5, \\.\COM12) or the open handle a board passes in DOOR32.SYS.
// The board owns the port's speed and character format; the door only turns
// off what would change the bytes (XON/XOFF taken as flow control, error
// and null characters replaced or dropped) and puts the board's settings
// back at the end. Reads and writes are overlapped: a read returns at once
// with what has arrived, where the driver honours that, and otherwise stays
// pending until a byte comes; a write stays pending while the port sends.
// The wait sleeps on the read, the write and WaitCommEvent's handles, and
// where a driver has none of them to offer it looks once a tick.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/line/plain/line_buffers.h"
#include "platform/host/line/plain/tx_queue.h"

struct WinComPort {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool own = false;          // opened by the door from a name: closed at the end
  bool synchronous = false;  // opened without FILE_FLAG_OVERLAPPED: nothing may stay pending
  bool modemLines = false;   // GetCommModemStatus answers: carrier and CTS are the modem's
  bool commEvents = false;   // WaitCommEvent works: arrivals and modem changes wake the wait
  bool saved = false;        // the settings below are the board's, to be put back
  DCB dcb = {};
  COMMTIMEOUTS timeouts = {};
  DWORD mask = 0;
  OVERLAPPED readOv = {}, writeOv = {}, eventOv = {};
  bool readPending = false, writePending = false, eventPending = false;
  DWORD eventBits = 0;
  DWORD readAsked = 0;
  uint8_t readBytes[rxBufferBytes];
  uint8_t writeBytes[txQueueBytes];
  size_t writeStart = 0, writeEnd = 0;  // what the write in flight, or the next, still holds
};

// Why a port could not be had: the text after the setting, and the exit code.
struct WinComFailure {
  std::string reason;
  int dosCode = 0;
};

// Opens a COM port by name: COMn as \\.\COMn, anything else as written. A
// name that is no COM port (a file, a directory, a pipe, another device) is
// refused, and nothing is sent to it. INVALID_HANDLE_VALUE with why.
HANDLE WinComOpen(const std::string& name, WinComFailure& failure);

// Whether handle is a COM port: a character device that answers
// GetCommState. Empty when it is, else what it is instead.
std::string WinComNotAPort(HANDLE handle);

// Takes the port for the line: keeps the board's settings, sets the line to
// pass every byte through and reads to return at once. false with why.
bool WinComStart(WinComPort& port, HANDLE handle, bool own, std::string& reason);

// Moves what has arrived, at most room bytes, into bytes; lost when the port
// failed (the device went away). Issues the next read, and WaitCommEvent
// where it works, so that the wait has something to sleep on.
size_t WinComRead(WinComPort& port, uint8_t* bytes, size_t room, bool& lost);

// Takes up to count bytes for sending; returns how many it took (0 while a
// write is still pending); lost when the port failed.
size_t WinComWrite(WinComPort& port, const uint8_t* bytes, size_t count, bool& lost);

// A write is still on its way: the port has not taken every byte handed in.
bool WinComSending(WinComPort& port, bool& lost);

// How many of the bytes handed in the port has not taken yet.
size_t WinComUnsent(const WinComPort& port);

// The handle of the write in flight, for a wait that wants it done; null
// when none is pending.
HANDLE WinComWriteHandle(const WinComPort& port);

// What a wait sleeps on for this port: the read, WaitCommEvent and the
// write, those pending. Fills at most max; returns how many.
int WinComWaitHandles(const WinComPort& port, HANDLE* handles, int max);

// Nothing would wake a wait for this port: no read stays pending and no
// WaitCommEvent works, or the modem's lines are read but not signalled.
bool WinComLooksEachTick(const WinComPort& port);

// The modem's status (MS_RLSD_ON, MS_CTS_ON, ...); 0 when unreadable.
DWORD WinComModemStatus(const WinComPort& port);

// Sets DTR and RTS as the UART's modem control register has them.
void WinComSetModemLines(const WinComPort& port, bool dtr, bool rts);

// Every end: what is pending cancelled, the board's settings put back, a
// port the door opened closed. Runs once.
void WinComEnd(WinComPort& port);
