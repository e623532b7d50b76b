// The transmit queue between the emulated UART and the line: full only when
// the line has stopped taking bytes, and never reordering or losing them.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/line/plain/tx_queue.h"

namespace {

TEST(HostLineQueue, FillsToItsSizeAndRefusesWhatDoesNotFit) {
  TxQueue queue;
  std::string screen(txQueueBytes - 1, 'x');
  ASSERT_TRUE(TxQueuePut(queue, reinterpret_cast<const uint8_t*>(screen.data()), screen.size()));
  EXPECT_EQ(TxQueueFree(queue), 1u);
  const uint8_t pair[2] = {0xFF, 0xFF};
  EXPECT_FALSE(TxQueuePut(queue, pair, 2));  // a doubled FFh goes whole or not at all
  EXPECT_EQ(TxQueueLength(queue), txQueueBytes - 1);
  EXPECT_TRUE(TxQueuePut(queue, pair, 1));
  EXPECT_EQ(TxQueueFree(queue), 0u);
  TxQueueDrop(queue, 10);
  EXPECT_EQ(TxQueueFree(queue), 10u);
  EXPECT_TRUE(TxQueuePut(queue, pair, 2));  // room at the end is made by moving
  TxQueueDrop(queue, 5000);
  EXPECT_EQ(TxQueueLength(queue), 0u);
}

// A line that takes a different number of bytes at each write, as a pty or
// a socket does, receives every byte once and in order.
TEST(HostLineQueue, ShortWritesKeepTheOrder) {
  TxQueue queue;
  std::string sent, received;
  for (int i = 0; i < 20000; ++i) sent += static_cast<char>('A' + (i * 7) % 26);
  size_t next = 0;
  unsigned takes = 1;
  while (received.size() < sent.size()) {
    while (next < sent.size() && TxQueueFree(queue) > 0) {
      ASSERT_TRUE(TxQueuePut(queue, reinterpret_cast<const uint8_t*>(&sent[next]), 1));
      ++next;
    }
    takes = (takes * 37 + 11) % 700;  // 0 to 699 bytes at a time
    size_t count = std::min<size_t>(takes, TxQueueLength(queue));
    received.append(reinterpret_cast<const char*>(TxQueueFront(queue)), count);
    TxQueueDrop(queue, count);
  }
  EXPECT_EQ(received, sent);
}

}  // namespace
