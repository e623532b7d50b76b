// The stdio line's reader thread and its one hand-over buffer: the thread
// reads while the buffer is empty and waits while it holds bytes, so the
// door takes them at its own pace and the pipe holds back the rest.
#include "platform/win/line/win_stdio_line.h"

#include <windows.h>

#include <cstring>

namespace {

struct StdinReader {
  bool started = false;
  HANDLE in = nullptr;
  HANDLE out = nullptr;
  HANDLE ready = nullptr;  // manual reset: set while bytes wait or input ended
  HANDLE room = nullptr;   // auto reset: the buffer was emptied, read again
  CRITICAL_SECTION lock;
  uint8_t bytes[512];
  size_t start = 0, end = 0;
  bool ended = false;
};

StdinReader reader;

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A pipe whose writer closed, a console's end of input or any failure is the
// caller leaving; the door finds it once the bytes before it are taken.
DWORD WINAPI ReadStandardInput(void*) {
  for (;;) {
    uint8_t bytes[sizeof reader.bytes];
    DWORD got = 0;
    bool read = ReadFile(reader.in, bytes, sizeof bytes, &got, nullptr) && got > 0;
    EnterCriticalSection(&reader.lock);
    if (read) {
      std::memcpy(reader.bytes, bytes, got);
      reader.start = 0;
      reader.end = got;
    } else {
      reader.ended = true;
    }
    SetEvent(reader.ready);
    LeaveCriticalSection(&reader.lock);
    if (!read) return 0;
    WaitForSingleObject(reader.room, INFINITE);
  }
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
  if (reader.started) return true;
  if (!WinStdioPresent(reason)) return false;
  reader.in = GetStdHandle(STD_INPUT_HANDLE);
  reader.out = GetStdHandle(STD_OUTPUT_HANDLE);
  InitializeCriticalSection(&reader.lock);
  reader.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  reader.room = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = reader.ready != nullptr && reader.room != nullptr
                      ? CreateThread(nullptr, 0, ReadStandardInput, nullptr, 0, nullptr)
                      : nullptr;
  if (thread == nullptr) {
    reason = "standard input cannot be read (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  CloseHandle(thread);  // it ends with the door; a blocked read holds nothing of the door's
  reader.started = true;
  return true;
}

void* WinStdioReadyEvent() {
  return reader.ready;
}

size_t WinStdioTake(uint8_t* bytes, size_t room, bool& ended) {
  EnterCriticalSection(&reader.lock);
  size_t taken = reader.end - reader.start < room ? reader.end - reader.start : room;
  std::memcpy(bytes, reader.bytes + reader.start, taken);
  reader.start += taken;
  bool emptied = reader.start == reader.end;
  ended = emptied && reader.ended;
  if (emptied && !reader.ended) {
    reader.start = reader.end = 0;
    ResetEvent(reader.ready);
    if (taken > 0) SetEvent(reader.room);
  }
  LeaveCriticalSection(&reader.lock);
  return taken;
}

bool WinStdioWrite(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    DWORD put = 0;
    if (!WriteFile(reader.out, bytes + done, static_cast<DWORD>(count - done), &put, nullptr) ||
        put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}
