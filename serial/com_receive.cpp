// Taking received bytes out of the ring that ComInterrupt fills. rxTail is the
// main line's alone; rxCount shrinks in one step, after the byte is taken.
#include "doorkit/session.h"
#include "serial/uart_driver.h"

bool ComByteReady() {
  return doorSession.rxCount > 0;
}

uint8_t ComReadByte() {
  if (doorSession.rxCount <= 0) return 0;
  uint8_t byte = doorSession.rxRing[doorSession.rxTail];
  if (doorSession.rxTail < static_cast<uint16_t>(doorSession.rxSize)) {
    ++doorSession.rxTail;
  } else {
    doorSession.rxTail = 1;
  }
  --doorSession.rxCount;
  return byte;
}
