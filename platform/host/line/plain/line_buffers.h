// What a caller's line holds between the emulated 8250 and the system's
// descriptor or socket, the same on every system: what the UART's THR takes
// waits in the transmit queue and leaves in large writes; what arrives is
// decoded into a small receive buffer and enters RBR one byte at a time.
// Each system's line is this record and its own handles; the writing is the
// system's, handed in as write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/line/plain/line_codec.h"
#include "platform/host/line/plain/tx_queue.h"

constexpr size_t rxBufferBytes = 512;

struct LineBuffers {
  bool connected = false;
  bool gone = false;         // the other side left: no carrier from now on
  bool hungUp = false;       // DTR dropped where that ends the connection
  bool telnetFound = false;  // the caller's telnet client showed an unmarked line to be one
  LineCodec codec;
  TxQueue tx;
  uint8_t rx[rxBufferBytes];
  size_t rxStart = 0, rxEnd = 0;
};

// Writes the queue as far as the line takes it now.
using LineWrite = void (*)(LineBuffers& line);

// Open, the caller still there, DTR up.
inline bool LineUsable(const LineBuffers& line) {
  return line.connected && !line.gone && !line.hungUp;
}

// The caller has gone: what is queued either way is dropped.
void LineLost(LineBuffers& line);

// Room for what the next read may yield: an FFh held back from the read
// before may come out beside the byte after it.
size_t LineReadRoom(const LineBuffers& line);

// The codec's answers to the caller's negotiation go out before anything
// the door sends later, and at once: the caller's client may wait for them.
void LineSendAnswers(LineBuffers& line, LineWrite write);

// Bytes read from the line, decoded into the receive buffer (at most
// LineReadRoom of them); what the codec answers goes out.
void LineTakeArrived(LineBuffers& line, const uint8_t* bytes, size_t count, LineWrite write);

// The UART's view: THRE, a byte into THR, the next byte for RBR (-1: none).
bool LineTransmitterEmpty(LineBuffers& line, LineWrite write);
void LineQueueByte(LineBuffers& line, uint8_t byte, LineWrite write);
int LineTakeReceived(LineBuffers& line);
