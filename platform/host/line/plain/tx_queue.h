// The bytes the UART's transmitter has taken and the line has not yet: what
// THR receives waits here and leaves in large writes. Full means the line has
// stopped taking data, which is when the transmitter stops being empty.
#pragma once

#include <cstddef>
#include <cstdint>

// Smaller than a milestone screen, so a caller who stops reading stalls the
// transmitter while the screen is drawn, as a PC's UART would; large enough
// that the screen leaves in two writes.
constexpr size_t txQueueBytes = 512;

struct TxQueue {
  uint8_t bytes[txQueueBytes];
  size_t start = 0;  // first byte not yet written to the line
  size_t end = 0;    // one past the last byte queued
};

// Inline, as the two below: asked for every byte the door sends.
inline size_t TxQueueLength(const TxQueue& queue) {
  return queue.end - queue.start;
}
inline size_t TxQueueFree(const TxQueue& queue) {
  return txQueueBytes - TxQueueLength(queue);
}
// Appends count bytes; false, with nothing appended, when they do not fit.
bool TxQueuePut(TxQueue& queue, const uint8_t* data, size_t count);
// The queued bytes in order, as one stretch for one write.
const uint8_t* TxQueueFront(const TxQueue& queue);
// The line took the first count bytes.
void TxQueueDrop(TxQueue& queue, size_t count);
void TxQueueClear(TxQueue& queue);
