// The line a door32 setting names on Windows: DOOR32.SYS found in the node
// directory (or where door32:PATH says), read, and its handle taken over.
// A Windows board passes its caller's socket or COM port inheritable and
// writes the handle's number on line 2; kind 0 (local) is standard input
// and output, as on Linux. An inherited socket is duplicated into this
// process before use (WSADuplicateSocketW to the door's own process, then
// WSASocketW): harmless on Windows, and what makes the socket usable under
// wine, where Winsock refuses the inherited handle itself. A COM port is
// used as passed. Read once for each COM port.
#pragma once

#include <winsock2.h>

#include <string>

#include "platform/host/settings/plain/line_wiring.h"

struct WinDoor32 {
  bool named = false;              // the file names a line: socket, comPort or standard I/O
  SOCKET socket = INVALID_SOCKET;  // the door's own duplicate, overlapped, not inheritable
  void* comPort = nullptr;         // the board's COM port handle, kind 1
  std::string file;                // the file read, or where it was looked for
  std::string reason;              // when not named: the file and why, for the message
  int dosCode = 0;                 // and the exit code
  LineWiring wiring;               // what the file says, when it names a line
  std::string kind;                // its lines 1 and 2, as written
  std::string handle;
  bool read = false;  // bytes holds the file as read, for what kelvo --check says of it
  std::string bytes;
};

// The line for COMn's door32 wiring (setting.kind is lineDoor32).
const WinDoor32& WinDoor32For(int comIndex, const LineWiring& setting);

// Whether number is a handle the board passed: open in this process and
// inheritable, as the door makes none of its own.
bool WinHandlePassed(int number);

// The socket whose handle the board passed by number (fd:N, or DOOR32.SYS's
// line 2), as the door's own duplicate; INVALID_SOCKET, with the Winsock
// error in error, when number is no socket of this process or cannot be
// duplicated. A socket that was not one is error WSAENOTSOCK.
SOCKET WinTakeSocket(int number, int& error);
