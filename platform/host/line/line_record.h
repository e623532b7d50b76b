// The callers' lines' shared record, internal to platform/host/line/: each
// COM port's host line as the far side of its emulated 8250, and the steps
// the line's files take of one another. host_line.h is the room's face; the
// line's ideas are a file each: opening (line_open.cpp), moving bytes
// (line_traffic.cpp), the modem (line_modem.cpp), the UART's view
// (line_uart_side.cpp) and the end (line_end.cpp). What the UART's THR takes
// waits in the transmit queue and leaves in large writes; what arrives waits
// in a small receive buffer and enters RBR one byte at a time. On a serial
// port the modem's lines are the UART's; elsewhere the carrier is the other
// side still being there and CTS is always up.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/line/plain/line_buffers.h"
#include "platform/host/line/plain/line_codec.h"
#include "platform/host/line/plain/modem_control.h"
#include "platform/host/line/plain/tx_queue.h"
#include "platform/host/settings/plain/line_wiring.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/platform.h"

namespace host_line {

// How long an end waits for a line that has stopped taking data before it
// leaves the rest unsent.
constexpr int endWaitMs = 1000;

// One descriptor of a line and what the door changed on it.
struct LineEnd {
  int fd = -1;
  bool socket = false;
  int sharedFlags = -1;   // O_NONBLOCK was set on a shared description: its flags
  bool reopened = false;  // a description of the door's own of an inherited descriptor
};

struct HostLine : LineBuffers {
  int comIndex = 0;
  bool ownConnection = false;  // tcp: or unix:, so the door may close it
  bool ownFd = false;          // opened by the door: a device, tcp: or unix:
  bool serialPort = false;
  ModemControl modem;
  LineEnd in, out;  // the same descriptor twice for a socket or a terminal
};

inline HostLine lines[comPortCount];
// Until a line connects there is nothing to look at, nor a clock to read.
inline bool anyConnected = false;

// Why a line did not open: the text after the setting, and the exit code.
struct OpenFailure {
  std::string reason;
  int dosCode = dosOk;  // dosOk: it opened
  bool ended = false;   // a signal that ends the door cut the open short
};

// ---- opening (line_open.cpp)
OpenFailure OpenWiring(HostLine& line, const LineWiring& wiring);
void ReleaseProbe(HostLine& line);
std::string HangupFileFailure();
void CreateHangupFile(const std::string& path);
void ConnectLine(HostLine& line);

// ---- moving bytes (line_traffic.cpp)
bool WriteQueued(HostLine& line);
// WriteQueued for the line's shared parts, which know no descriptor.
void WriteQueuedNow(LineBuffers& line);
void WriteQueuedWithin(HostLine& line, int waitMs);
void PumpLine(HostLine& line);
void AskCharacterMode(HostLine& line);

// ---- the modem (line_modem.cpp)
void SetModemControl(HostLine& line, uint8_t mcr);
bool Carrier(const HostLine& line);
bool LineClearToSend(const HostLine& line);

}  // namespace host_line
