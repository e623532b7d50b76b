#include "platform/host/line/plain/line_buffers.h"

#include "platform/host/clock/plain/idle_watch.h"

void LineLost(LineBuffers& line) {
  if (line.gone) return;
  line.gone = true;
  TxQueueClear(line.tx);
  line.rxStart = line.rxEnd = 0;
  NoteSomethingNew(idleWatch);
}

size_t LineReadRoom(const LineBuffers& line) {
  size_t room = rxBufferBytes - line.rxEnd;
  return room > 0 ? room - 1 : 0;
}

void LineSendAnswers(LineBuffers& line, LineWrite write) {
  if (!LineUsable(line)) line.codec.answers.clear();
  if (line.codec.answers.empty()) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.codec.answers.data());
  if (!TxQueuePut(line.tx, bytes, line.codec.answers.size())) {
    write(line);
    TxQueuePut(line.tx, bytes, line.codec.answers.size());  // else lost, as a flood's would be
  }
  line.codec.answers.clear();
  write(line);
}

void LineTakeArrived(LineBuffers& line, const uint8_t* bytes, size_t count, LineWrite write) {
  bool wasTelnet = line.codec.filter.telnet;
  for (size_t i = 0; i < count; ++i) {
    uint8_t data[2];
    int yielded = LineReceiveByte(line.codec, bytes[i], data);
    for (int at = 0; at < yielded; ++at) line.rx[line.rxEnd++] = data[at];
  }
  if (line.codec.filter.telnet && !wasTelnet) line.telnetFound = true;
  LineSendAnswers(line, write);
  NoteSomethingNew(idleWatch);
}

bool LineTransmitterEmpty(LineBuffers& line, LineWrite write) {
  if (!LineUsable(line)) return true;  // nobody to wait for: the bytes are lost
  if (TxQueueFree(line.tx) >= LineSendRoom(line.codec)) return true;
  write(line);
  return !LineUsable(line) || TxQueueFree(line.tx) >= LineSendRoom(line.codec);
}

// A byte written to a line that is gone is news too: the door is sending,
// not waiting, and must not sleep a tick for every byte of the rest of its
// screen before it looks at the carrier again.
void LineQueueByte(LineBuffers& line, uint8_t byte, LineWrite write) {
  NoteSomethingNew(idleWatch);
  if (!LineUsable(line)) return;
  uint8_t encoded[lineSentBytesMax];
  size_t count = LineSendByte(line.codec, byte, encoded);
  if (!TxQueuePut(line.tx, encoded, count)) {
    write(line);
    TxQueuePut(line.tx, encoded, count);  // else overrun, as on an 8250
  }
  if (TxQueueFree(line.tx) < LineSendRoom(line.codec)) write(line);
}

// A byte entering RBR is news: the door's loop may have looked at its ring
// just before the interrupt put it there.
int LineTakeReceived(LineBuffers& line) {
  if (!LineUsable(line) || line.rxStart == line.rxEnd) return -1;
  NoteSomethingNew(idleWatch);
  return line.rx[line.rxStart++];
}
