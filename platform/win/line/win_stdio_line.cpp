// The stdio line's two threads, each with one hand-over buffer. The reader
// reads while its buffer is empty and waits while it holds bytes, so the
// door takes them at its own pace and the pipe holds back the rest. The
// writer writes a copy of the front of the door's transmit queue, which
// the door drops only once it is written: a board that stops reading
// stops the writer and not the door, and the queue stays full behind it,
// holding no more than on Linux, where the pipe takes the bytes at once.
#include "platform/win/line/win_stdio_line.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr size_t handOverBytes = 512;

struct StdinReader {
  HANDLE in = nullptr;
  HANDLE room = nullptr;  // auto reset: the buffer was emptied, read again
  uint8_t bytes[handOverBytes];
  size_t start = 0, end = 0;
  bool ended = false;
};

struct StdoutWriter {
  HANDLE out = nullptr;
  HANDLE handed = nullptr;  // auto reset: bytes to write are in the buffer
  HANDLE idle = nullptr;    // manual reset: set while the writer is not writing
  uint8_t bytes[handOverBytes];
  size_t held = 0;          // handed over and not yet reported written
  bool writing = false;     // the thread has the buffer
  bool failed = false;      // the caller's side is gone
  bool doneUnseen = false;  // a write ended since the door last looked
};

bool started = false;
CRITICAL_SECTION lock;
HANDLE ready = nullptr;  // manual reset: news for the door's wait, see ShowNews
StdinReader reader;
StdoutWriter writer;

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Under the lock: the door's wait wakes while input waits or ended, or
// while a write that ended (made room, or failed) is not yet looked at.
void ShowNews() {
  if (reader.start < reader.end || reader.ended || writer.doneUnseen) {
    SetEvent(ready);
  } else {
    ResetEvent(ready);
  }
}

// A pipe whose writer closed, a console's end of input or any failure is the
// caller leaving; the door finds it once the bytes before it are taken.
DWORD WINAPI ReadStandardInput(void*) {
  for (;;) {
    uint8_t bytes[handOverBytes];
    DWORD got = 0;
    bool read = ReadFile(reader.in, bytes, sizeof bytes, &got, nullptr) && got > 0;
    EnterCriticalSection(&lock);
    if (read) {
      std::memcpy(reader.bytes, bytes, got);
      reader.start = 0;
      reader.end = got;
    } else {
      reader.ended = true;
    }
    ShowNews();
    LeaveCriticalSection(&lock);
    if (!read) return 0;
    WaitForSingleObject(reader.room, INFINITE);
  }
}

bool WriteWhole(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    DWORD put = 0;
    if (!WriteFile(writer.out, bytes + done, static_cast<DWORD>(count - done), &put, nullptr) ||
        put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}

// Blocks in WriteFile for as long as the board's side is full; the door's
// end does not wait for it past its bound, and the program's exit ends it.
DWORD WINAPI WriteStandardOutput(void*) {
  for (;;) {
    WaitForSingleObject(writer.handed, INFINITE);
    bool written = WriteWhole(writer.bytes, writer.held);
    EnterCriticalSection(&lock);
    writer.writing = false;
    writer.failed = !written;
    writer.doneUnseen = true;
    ShowNews();
    SetEvent(writer.idle);
    LeaveCriticalSection(&lock);
    if (!written) return 0;
  }
}

bool StartThread(LPTHREAD_START_ROUTINE run) {
  HANDLE thread = CreateThread(nullptr, 0, run, nullptr, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);  // it ends with the program; a blocked call holds nothing of the door's
  return true;
}

}  // namespace

bool WinStdioPresent(std::string& reason) {
  if (!Usable(GetStdHandle(STD_INPUT_HANDLE))) {
    reason = "standard input is closed";
  } else if (!Usable(GetStdHandle(STD_OUTPUT_HANDLE))) {
    reason = "standard output is closed";
  } else {
    return true;
  }
  return false;
}

bool WinStdioOpen(std::string& reason) {
  if (started) return true;
  if (!WinStdioPresent(reason)) return false;
  reader.in = GetStdHandle(STD_INPUT_HANDLE);
  writer.out = GetStdHandle(STD_OUTPUT_HANDLE);
  InitializeCriticalSection(&lock);
  ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  reader.room = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  writer.handed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  writer.idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  bool made = ready != nullptr && reader.room != nullptr && writer.handed != nullptr &&
              writer.idle != nullptr;
  if (!made || !StartThread(ReadStandardInput) || !StartThread(WriteStandardOutput)) {
    reason =
        "standard input and output cannot be served (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  started = true;
  return true;
}

void* WinStdioReadyEvent() {
  return ready;
}

size_t WinStdioTake(uint8_t* bytes, size_t room, bool& ended) {
  EnterCriticalSection(&lock);
  size_t taken = reader.end - reader.start < room ? reader.end - reader.start : room;
  std::memcpy(bytes, reader.bytes + reader.start, taken);
  reader.start += taken;
  bool emptied = reader.start == reader.end;
  ended = (emptied && reader.ended) || writer.failed;
  if (emptied && !reader.ended) {
    reader.start = reader.end = 0;
    if (taken > 0) SetEvent(reader.room);
  }
  writer.doneUnseen = false;
  ShowNews();
  LeaveCriticalSection(&lock);
  return taken;
}

size_t WinStdioWrite(const uint8_t* front, size_t count, bool& lost) {
  EnterCriticalSection(&lock);
  lost = writer.failed;
  size_t written = 0;
  if (!lost && !writer.writing) {
    written = writer.held;
    size_t rest = count - written;
    writer.held = rest < sizeof writer.bytes ? rest : sizeof writer.bytes;
    std::memcpy(writer.bytes, front + written, writer.held);
    writer.doneUnseen = false;
    ShowNews();
    if (writer.held > 0) {
      writer.writing = true;
      ResetEvent(writer.idle);
      SetEvent(writer.handed);
    }
  }
  LeaveCriticalSection(&lock);
  return written;
}

bool WinStdioWritten(unsigned waitMs) {
  return WaitForSingleObject(writer.idle, waitMs) == WAIT_OBJECT_0;
}
