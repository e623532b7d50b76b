// The stdio line's threads under wine, on pipes of the test's own as its
// standard input and output: the writer stuck on a full pipe keeps the
// queue's bytes (the transmitter full), no news wakes the wait while it is
// stuck, room in the pipe wakes it and has the bytes dropped, an end that
// waits gives up within its bound, and a pipe whose reader left is the
// caller gone.
#include "platform/win/line/win_stdio_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr DWORD generousMs = 10000;

// Fills the pipe to its last byte, non-blocking only meanwhile; how many.
DWORD FillPipe(HANDLE writeEnd) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
  char bytes[4096] = {};
  DWORD total = 0;
  for (DWORD chunk = sizeof bytes; chunk > 0; chunk /= 2) {
    DWORD put = 0;
    while (WriteFile(writeEnd, bytes, chunk, &put, nullptr) && put > 0) total += put;
  }
  mode = PIPE_READMODE_BYTE | PIPE_WAIT;
  SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
  return total;
}

std::string ReadExactly(HANDLE readEnd, DWORD count) {
  std::string bytes(count, '\0');
  DWORD done = 0;
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(readEnd, bytes.data() + done, count - done, &got, nullptr) || got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

bool NewsWithin(DWORD ms) {
  return WaitForSingleObject(WinStdioReadyEvent(), ms) == WAIT_OBJECT_0;
}

// The door's look at the line: what arrived, and whether the caller left.
std::string Look(bool& ended) {
  uint8_t bytes[512];
  size_t got = WinStdioTake(bytes, sizeof bytes, ended);
  return std::string(reinterpret_cast<char*>(bytes), got);
}

TEST(WinStdioLine, TheWriterAsTheTransmitterShowsIt) {
  HANDLE inRead, inWrite, outRead, outWrite;
  ASSERT_TRUE(CreatePipe(&inRead, &inWrite, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&outRead, &outWrite, nullptr, 0));
  DWORD filled = FillPipe(outWrite);
  ASSERT_GT(filled, 0u);
  SetStdHandle(STD_INPUT_HANDLE, inRead);
  SetStdHandle(STD_OUTPUT_HANDLE, outWrite);
  std::string reason;
  ASSERT_TRUE(WinStdioOpen(reason)) << reason;

  // The board reads nothing: the queue's front is handed over and kept.
  const std::string queue(300, 'q');
  const auto* front = reinterpret_cast<const uint8_t*>(queue.data());
  bool lost = true, ended = true;
  EXPECT_EQ(WinStdioWrite(front, queue.size(), lost), 0u);
  EXPECT_FALSE(lost);
  EXPECT_FALSE(WinStdioWritten(200)) << "the end's wait gives up on a stuck writer";
  EXPECT_EQ(WinStdioWrite(front, queue.size(), lost), 0u) << "still writing: nothing to drop";
  Look(ended);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(NewsWithin(200)) << "no news while the writer is stuck";

  // The board reads again: the write ends, the wait wakes, the bytes drop.
  EXPECT_EQ(ReadExactly(outRead, filled).size(), filled);
  EXPECT_TRUE(NewsWithin(generousMs));
  EXPECT_TRUE(WinStdioWritten(generousMs));
  EXPECT_EQ(ReadExactly(outRead, queue.size()), queue);
  EXPECT_EQ(WinStdioWrite(front, queue.size(), lost), queue.size());
  Look(ended);
  EXPECT_FALSE(NewsWithin(0)) << "the news was looked at";

  // A key from the caller, then the board's side of the output gone.
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(inWrite, "k", 1, &put, nullptr));
  ASSERT_TRUE(NewsWithin(generousMs));
  EXPECT_EQ(Look(ended), "k");
  EXPECT_FALSE(ended);
  CloseHandle(outRead);
  EXPECT_EQ(WinStdioWrite(front, queue.size(), lost), 0u);
  EXPECT_TRUE(NewsWithin(generousMs));
  Look(ended);
  EXPECT_TRUE(ended) << "a write that failed is the caller gone";
  WinStdioWrite(front, queue.size(), lost);
  EXPECT_TRUE(lost);
}

}  // namespace
