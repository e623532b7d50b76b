// The COM port's calls: CreateFile on \\.\COMn, the DCB and COMMTIMEOUTS
// kept and put back, overlapped ReadFile, WriteFile and WaitCommEvent, and
// the modem's lines. Wine's serial ports on a pty answer neither
// GetCommModemStatus nor WaitCommEvent, and keep a read pending until a
// byte comes whatever COMMTIMEOUTS say; Windows' own driver returns the read
// at once. Both are taken as they come: a pending read is something to wait
// on, a read that returned is followed by WaitCommEvent where it works.
#include "platform/win/line/win_com_port.h"

#include <winternl.h>

#include <cctype>
#include <cstring>

#include "platform/dos/dos_errors.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/platform.h"

namespace {

constexpr DWORD watchedCommEvents = EV_RXCHAR | EV_RLSD | EV_CTS;
// A handle opened without FILE_FLAG_OVERLAPPED blocks in every write until
// the port has sent it: a write there gives up after a tick with what went,
// so that a stalled port stalls the transmitter as a pending write does.
constexpr DWORD synchronousWriteMs = 55;
// FileModeInformation's flags for a handle whose I/O is synchronous.
constexpr ULONG fileModeInformation = 16;
constexpr ULONG synchronousModes = 0x10 | 0x20;  // FILE_SYNCHRONOUS_IO_ALERT, _NONALERT
constexpr DWORD endCancelMs = 1000;

const char* const notADeviceReason = ", not a device: a line is a COM port (COM5, \\\\.\\COM12)";

// COM and a number, in any case: the name Windows gives a serial port.
bool IsComName(const std::string& name) {
  if (name.size() < 4 || name.size() > 6) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
  }
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

std::string ErrorText(DWORD error) {
  return "(error " + std::to_string(error) + ")";
}

WinComFailure OpenFailureOf(DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return {"no such COM port " + ErrorText(error) + ": name one this computer has",
            dosFileNotFound};
  }
  if (error == ERROR_ACCESS_DENIED) {
    return {"cannot be opened, in use by another program or not allowed " + ErrorText(error),
            dosAccessDenied};
  }
  return {"cannot be opened " + ErrorText(error), dosAccessDenied};
}

bool Synchronous(HANDLE handle) {
  IO_STATUS_BLOCK status;
  ULONG mode = 0;
  NTSTATUS result =
      NtQueryInformationFile(handle, &status, &mode, sizeof mode,
                             static_cast<FILE_INFORMATION_CLASS>(fileModeInformation));
  return result == 0 && (mode & synchronousModes) != 0;
}

// The board's settings less what would change the bytes: the speed, the
// character format and hardware flow control stay as the board set them.
DCB PassThrough(const DCB& board) {
  DCB line = board;
  line.fBinary = TRUE;
  line.fOutX = FALSE;  // an XOFF from the caller is a byte, not a stop
  line.fInX = FALSE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  line.fAbortOnError = FALSE;
  return line;
}

// A change of the carrier or CTS is news for the loop that waits on them,
// whether WaitCommEvent told of it at once or later: the driver keeps what
// happened while none was armed and tells it at the next.
void NoteModemEvents(DWORD bits) {
  if ((bits & (EV_RLSD | EV_CTS)) != 0) NoteSomethingNew(idleWatch);
}

bool ArmCommEvent(WinComPort& port) {
  ResetEvent(port.eventOv.hEvent);
  if (WaitCommEvent(port.handle, &port.eventBits, &port.eventOv)) {
    NoteModemEvents(port.eventBits);
    return false;
  }
  port.eventPending = GetLastError() == ERROR_IO_PENDING;
  if (!port.eventPending) port.commEvents = false;  // gone since the start: look each tick
  return port.eventPending;
}

// A WaitCommEvent that has ended is taken; it is armed again after a read.
void TakeCommEvent(WinComPort& port) {
  DWORD unused = 0;
  if (!port.eventPending) return;
  if (!GetOverlappedResult(port.handle, &port.eventOv, &unused, FALSE)) {
    if (GetLastError() != ERROR_IO_INCOMPLETE) port.eventPending = false;
    return;
  }
  port.eventPending = false;
  NoteModemEvents(port.eventBits);
}

// Starts a read of up to room bytes: what came at once is in readBytes.
size_t IssueRead(WinComPort& port, size_t room, bool& lost) {
  ResetEvent(port.readOv.hEvent);
  port.readAsked = static_cast<DWORD>(room);
  DWORD got = 0;
  if (ReadFile(port.handle, port.readBytes, port.readAsked, &got, &port.readOv)) return got;
  if (GetLastError() == ERROR_IO_PENDING) {
    port.readPending = true;
  } else {
    lost = true;
  }
  return 0;
}

// The read in flight taken when it has ended: how many bytes it brought.
size_t FinishRead(WinComPort& port, uint8_t* bytes, bool& lost) {
  DWORD done = 0;
  if (!port.readPending) return 0;
  if (!GetOverlappedResult(port.handle, &port.readOv, &done, FALSE)) {
    if (GetLastError() == ERROR_IO_INCOMPLETE) return 0;
    port.readPending = false;
    lost = true;
    return 0;
  }
  port.readPending = false;
  std::memcpy(bytes, port.readBytes, done);  // no more than the room at the read, and room grew
  return done;
}

// Starts writing what writeBytes still holds; true when it has all gone.
bool IssueWrite(WinComPort& port, bool& lost) {
  while (port.writeStart < port.writeEnd) {
    ResetEvent(port.writeOv.hEvent);
    DWORD put = 0;
    DWORD count = static_cast<DWORD>(port.writeEnd - port.writeStart);
    if (WriteFile(port.handle, port.writeBytes + port.writeStart, count, &put, &port.writeOv)) {
      port.writeStart += put;
      // A synchronous write has waited its tick: the rest goes at the next
      // call, so that a port that sends slowly holds the door a tick at a
      // time, not for the whole of what was handed in. Bytes that went are
      // news, so that the door writes again before it sleeps.
      if (port.synchronous && port.writeStart < port.writeEnd) {
        if (put > 0) NoteSomethingNew(idleWatch);
        return false;
      }
      if (put == 0) return false;
      continue;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
      port.writePending = true;
    } else {
      lost = true;
      port.writeStart = port.writeEnd = 0;
    }
    return false;
  }
  port.writeStart = port.writeEnd = 0;
  return true;
}

// The write in flight taken when it has ended; true when nothing is left.
bool FinishWrite(WinComPort& port, bool& lost) {
  if (port.writePending) {
    DWORD put = 0;
    if (!GetOverlappedResult(port.handle, &port.writeOv, &put, FALSE)) {
      if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
      port.writePending = false;
      port.writeStart = port.writeEnd = 0;
      lost = true;
      return true;
    }
    port.writePending = false;
    port.writeStart += put;
  }
  return IssueWrite(port, lost);
}

// An operation cancelled at the end, waited for a while: the port's buffers
// live as long as the program, so one that never ends harms nothing.
void Finish(OVERLAPPED& overlapped, bool& pending) {
  if (pending && WaitForSingleObject(overlapped.hEvent, endCancelMs) != WAIT_OBJECT_0) return;
  pending = false;
  if (overlapped.hEvent != nullptr) CloseHandle(overlapped.hEvent);
  overlapped.hEvent = nullptr;
}

}  // namespace

HANDLE WinComOpen(const std::string& name, WinComFailure& failure) {
  std::string device = IsComName(name) ? "\\\\.\\" + name : name;
  DWORD attributes = GetFileAttributesA(device.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    failure = {std::string("a directory") + notADeviceReason, dosAccessDenied};
    return INVALID_HANDLE_VALUE;
  }
  // Not inheritable: a number of the door's own is never a board's handle.
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = OpenFailureOf(GetLastError());
    return handle;
  }
  std::string notAPort = WinComNotAPort(handle);
  if (notAPort.empty()) return handle;
  CloseHandle(handle);
  failure = {notAPort + notADeviceReason, dosAccessDenied};
  return INVALID_HANDLE_VALUE;
}

std::string WinComNotAPort(HANDLE handle) {
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      return GetCommState(handle, &dcb) ? "" : "a character device but no COM port";
    case FILE_TYPE_DISK:
      return "a regular file";
    case FILE_TYPE_PIPE:
      return "a pipe";
    default:
      return "not a device";
  }
}

bool WinComStart(WinComPort& port, HANDLE handle, bool own, std::string& reason) {
  port.handle = handle;
  port.own = own;
  port.dcb.DCBlength = sizeof port.dcb;
  if (!GetCommState(handle, &port.dcb) || !GetCommTimeouts(handle, &port.timeouts) ||
      !GetCommMask(handle, &port.mask)) {
    reason = "the COM port gives no settings " + ErrorText(GetLastError());
    return false;
  }
  port.saved = true;
  port.synchronous = Synchronous(handle);
  DCB line = PassThrough(port.dcb);
  COMMTIMEOUTS atOnce = {MAXDWORD, 0, 0, 0, port.synchronous ? synchronousWriteMs : 0};
  if (!SetCommState(handle, &line) || !SetCommTimeouts(handle, &atOnce)) {
    reason = "the COM port takes no settings " + ErrorText(GetLastError());
    return false;
  }
  for (OVERLAPPED* overlapped : {&port.readOv, &port.writeOv, &port.eventOv}) {
    overlapped->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (overlapped->hEvent == nullptr) {
      reason = "no event for the COM port " + ErrorText(GetLastError());
      return false;
    }
  }
  DWORD status = 0;
  port.modemLines = GetCommModemStatus(handle, &status) != 0;
  // WaitCommEvent on a synchronous handle would hold the door until a byte came.
  port.commEvents = !port.synchronous && SetCommMask(handle, watchedCommEvents);
  if (port.commEvents) ArmCommEvent(port);
  return true;
}

size_t WinComRead(WinComPort& port, uint8_t* bytes, size_t room, bool& lost) {
  TakeCommEvent(port);
  size_t got = FinishRead(port, bytes, lost);
  // The next read goes at once, and WaitCommEvent is armed after it: one
  // that ends at once tells of bytes that came since, which a second read
  // takes; a third look is left to the next tick.
  for (int pass = 0; pass < 2 && room > got && !lost && !port.readPending; ++pass) {
    size_t more = IssueRead(port, room - got, lost);
    std::memcpy(bytes + got, port.readBytes, more);
    got += more;
    if (lost || port.readPending) break;
    if (!port.commEvents || port.eventPending || ArmCommEvent(port) || more > 0) break;
  }
  return got;
}

size_t WinComWrite(WinComPort& port, const uint8_t* bytes, size_t count, bool& lost) {
  if (!FinishWrite(port, lost) || lost) return 0;
  size_t taken = count < sizeof port.writeBytes ? count : sizeof port.writeBytes;
  std::memcpy(port.writeBytes, bytes, taken);
  port.writeStart = 0;
  port.writeEnd = taken;
  IssueWrite(port, lost);
  return taken;
}

bool WinComSending(WinComPort& port, bool& lost) {
  return !FinishWrite(port, lost);
}

size_t WinComUnsent(const WinComPort& port) {
  return port.writeEnd - port.writeStart;
}

HANDLE WinComWriteHandle(const WinComPort& port) {
  return port.writePending ? port.writeOv.hEvent : nullptr;
}

int WinComWaitHandles(const WinComPort& port, HANDLE* handles, int max) {
  int count = 0;
  if (port.readPending && count < max) handles[count++] = port.readOv.hEvent;
  if (port.eventPending && count < max) handles[count++] = port.eventOv.hEvent;
  if (port.writePending && count < max) handles[count++] = port.writeOv.hEvent;
  return count;
}

bool WinComLooksEachTick(const WinComPort& port) {
  return (!port.readPending && !port.eventPending) || (port.modemLines && !port.commEvents);
}

DWORD WinComModemStatus(const WinComPort& port) {
  DWORD status = 0;
  if (!port.modemLines || !GetCommModemStatus(port.handle, &status)) return 0;
  return status;
}

void WinComSetModemLines(const WinComPort& port, bool dtr, bool rts) {
  EscapeCommFunction(port.handle, dtr ? SETDTR : CLRDTR);
  EscapeCommFunction(port.handle, rts ? SETRTS : CLRRTS);
}

// The mask put back ends a WaitCommEvent of the door's; the reads and writes
// still pending are cancelled, and waited for a while.
void WinComEnd(WinComPort& port) {
  if (port.handle == INVALID_HANDLE_VALUE) return;
  if (port.readPending || port.writePending || port.eventPending) {
    CancelIoEx(port.handle, nullptr);
  }
  if (port.saved) {
    SetCommMask(port.handle, port.mask);
    SetCommTimeouts(port.handle, &port.timeouts);
    SetCommState(port.handle, &port.dcb);
  }
  Finish(port.readOv, port.readPending);
  Finish(port.writeOv, port.writePending);
  Finish(port.eventOv, port.eventPending);
  if (port.own) CloseHandle(port.handle);
  port.handle = INVALID_HANDLE_VALUE;
}
