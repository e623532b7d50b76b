// The callers' lines' shared record on Windows, internal to
// platform/win/line/: each COM port's line as the far side of its emulated
// 8250, and the steps the line's files take of one another. win_line.h is
// the room's face; the ideas are a file each, as on Linux: opening
// (win_line_open.cpp), moving bytes (win_line_traffic.cpp), and the modem,
// the UART's view and the end (win_line.cpp). A line is a socket under
// WSAEventSelect, standard input and output (win_stdio_line.h) or a COM port
// (win_com_port.h).
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/line/plain/line_buffers.h"
#include "platform/host/line/plain/modem_control.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/win/line/win_com_port.h"

namespace win_line {

// How long an end waits for a line that has stopped taking data before it
// leaves the rest unsent.
constexpr DWORD endWaitMs = 1000;

struct WinLine : LineBuffers {
  int comIndex = 0;
  bool closeSeen = false;      // FD_CLOSE came; what was sent before it is still to read
  bool ownConnection = false;  // tcp:, so the door closes it
  bool stdio = false;          // standard input and output, no socket
  bool serial = false;         // a COM port: port holds it
  SOCKET socket = INVALID_SOCKET;
  WSAEVENT event = WSA_INVALID_EVENT;
  WinComPort port;
  ModemControl modem;
};

inline WinLine lines[comPortCount];
// Until a line connects there is nothing to look at, nor a clock to read.
inline bool anyConnected = false;

// Why a line did not open: the text after the setting, and the exit code.
struct OpenFailure {
  std::string reason;
  int dosCode = 0;  // dosOk: it opened
};

// ---- opening (win_line_open.cpp)
void ConnectLine(WinLine& line);
void CreateHangupFile(const std::string& path);

// ---- moving bytes (win_line_traffic.cpp)
void WriteQueued(WinLine& line);
// WriteQueued for the line's shared parts, which know no handle.
void WriteQueuedNow(LineBuffers& line);
void WriteQueuedWithin(WinLine& line, DWORD waitMs);
void PumpLine(WinLine& line);
void AskCharacterMode(WinLine& line);
// A connection the door opened, closed in order.
void CloseOwnConnection(WinLine& line);

}  // namespace win_line
