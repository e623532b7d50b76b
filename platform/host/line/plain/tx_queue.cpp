// A linear buffer rather than a ring, so the whole queue is always one
// stretch and leaves in one write; the few bytes left by a short write move
// to the front when room is needed at the end.
#include "platform/host/line/plain/tx_queue.h"

#include <cstring>

bool TxQueuePut(TxQueue& queue, const uint8_t* data, size_t count) {
  if (count > TxQueueFree(queue)) return false;
  if (queue.end + count > txQueueBytes) {
    size_t length = TxQueueLength(queue);
    std::memmove(queue.bytes, queue.bytes + queue.start, length);
    queue.start = 0;
    queue.end = length;
  }
  if (count == 1) {
    queue.bytes[queue.end++] = data[0];  // the door's every byte: no call for it
    return true;
  }
  std::memcpy(queue.bytes + queue.end, data, count);
  queue.end += count;
  return true;
}

const uint8_t* TxQueueFront(const TxQueue& queue) {
  return queue.bytes + queue.start;
}

void TxQueueDrop(TxQueue& queue, size_t count) {
  if (count > TxQueueLength(queue)) count = TxQueueLength(queue);
  queue.start += count;
  if (queue.start == queue.end) TxQueueClear(queue);
}

void TxQueueClear(TxQueue& queue) {
  queue.start = 0;
  queue.end = 0;
}
