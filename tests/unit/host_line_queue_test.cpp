// The transmit queue between the emulated UART and the line: full only when
// the line has stopped taking bytes, and never reordering or losing them.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/tx_queue.h"

namespace {

TEST(HostLineQueue, FillsToItsSizeAndRefusesWhatDoesNotFit) {
  host::TxQueue queue;
  std::string screen(host::txQueueBytes - 1, 'x');
  ASSERT_TRUE(
      host::TxQueuePut(queue, reinterpret_cast<const uint8_t*>(screen.data()), screen.size()));
  EXPECT_EQ(host::TxQueueFree(queue), 1u);
  const uint8_t pair[2] = {0xFF, 0xFF};
  EXPECT_FALSE(host::TxQueuePut(queue, pair, 2));  // a doubled FFh goes whole or not at all
  EXPECT_EQ(host::TxQueueLength(queue), host::txQueueBytes - 1);
  EXPECT_TRUE(host::TxQueuePut(queue, pair, 1));
  EXPECT_EQ(host::TxQueueFree(queue), 0u);
  host::TxQueueDrop(queue, 10);
  EXPECT_EQ(host::TxQueueFree(queue), 10u);
  EXPECT_TRUE(host::TxQueuePut(queue, pair, 2));  // room at the end is made by moving
  host::TxQueueDrop(queue, 5000);
  EXPECT_EQ(host::TxQueueLength(queue), 0u);
}

// A line that takes a different number of bytes at each write, as a pty or
// a socket does, receives every byte once and in order.
TEST(HostLineQueue, ShortWritesKeepTheOrder) {
  host::TxQueue queue;
  std::string sent, received;
  for (int i = 0; i < 20000; ++i) sent += static_cast<char>('A' + (i * 7) % 26);
  size_t next = 0;
  unsigned takes = 1;
  while (received.size() < sent.size()) {
    while (next < sent.size() && host::TxQueueFree(queue) > 0) {
      ASSERT_TRUE(host::TxQueuePut(queue, reinterpret_cast<const uint8_t*>(&sent[next]), 1));
      ++next;
    }
    takes = (takes * 37 + 11) % 700;  // 0 to 699 bytes at a time
    size_t count = std::min<size_t>(takes, host::TxQueueLength(queue));
    received.append(reinterpret_cast<const char*>(host::TxQueueFront(queue)), count);
    host::TxQueueDrop(queue, count);
  }
  EXPECT_EQ(received, sent);
}

}  // namespace
