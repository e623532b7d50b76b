// A Windows board for the wine tests, as small as a board can be: it takes
// one caller on a loopback port, hands the caller's socket to kelvo.exe
// through DOOR32.SYS as Windows boards do (kind 2, the handle inheritable,
// its number on line 2), waits for the door and takes the caller back.
//
//   kelvo-test-board DOOR NODE CONSOLE ERRORS pass|withhold|stdio|stall
//   kelvo-test-board DOOR NODE CONSOLE ERRORS com|com-sync|withhold-com|file-as-com|com-by-name
//                    PORT
//
// DOOR is the door's command line, as a board's door entry holds it, with
// %H replaced by the socket's handle as Synchronet's %H is. The
// port listened on goes to standard output, on a line of its own, for
// the test's caller to connect to. The door runs in NODE with
// its standard output in CONSOLE and its standard error in ERRORS; withhold
// names the socket on line 2 but does not let the door inherit it; stdio
// gives the door the caller on its standard input and output instead, two
// anonymous pipes that the board relays to and from the socket (DOOR32.SYS
// kind 0), as a board's standard-I/O door entry does; CONSOLE is unused
// then, and the end of the caller's data closes the door's input. stall is
// stdio with a board that has stopped reading: the door's output pipe is
// full before the door starts and nothing reads it. com takes no caller on loopback: the caller is
// on the COM port PORT (COM5), which the board opens overlapped and passes inheritable in
// DOOR32.SYS (kind 1, its handle on line 2); com-sync passes it opened without
// FILE_FLAG_OVERLAPPED; withhold-com names the port's handle but does not let
// the door inherit it, file-as-com passes an inheritable file (CONSOLE) as kind 1, which is no COM
// port, and com-by-name closes the port for the door to open by its name, writing no
// DOOR32.SYS. The board sets its port's XON/XOFF, timeouts and event mask before the door and
// fails if they are not so on its handle after it. After the door the board sends "board\r\n" on
// its own copy of the socket or port. Its exit code is the door's; 200 and up when the board itself
// failed, with why on its standard error. Winsock's header brings the rest of Windows'.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "kelvo-test-board: %s (error %lu, Winsock %d)\n", what, GetLastError(),
               WSAGetLastError());
  return 200;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  std::string part = path + ".part";
  FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  return written && MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

HANDLE InheritableFile(const char* path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A caller within a minute, or none.
SOCKET AcceptCaller(SOCKET listener) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(listener, &ready);
  timeval limit = {60, 0};
  if (select(0, &ready, nullptr, nullptr, &limit) != 1) return INVALID_SOCKET;
  return accept(listener, nullptr, nullptr);
}

// The stdio hand-over: the board's ends of the door's two pipes and the
// caller, relayed by a thread each way.
struct Relay {
  SOCKET caller = INVALID_SOCKET;
  HANDLE toDoor = nullptr;    // the door's standard input, written here
  HANDLE fromDoor = nullptr;  // the door's standard output, read here
};

DWORD WINAPI CallerToDoor(void* context) {
  Relay& relay = *static_cast<Relay*>(context);
  char bytes[4096];
  for (int got; (got = recv(relay.caller, bytes, sizeof bytes, 0)) > 0;) {
    DWORD put = 0;
    if (!WriteFile(relay.toDoor, bytes, static_cast<DWORD>(got), &put, nullptr)) break;
  }
  CloseHandle(relay.toDoor);  // the caller left: the door's input ends
  return 0;
}

DWORD WINAPI DoorToCaller(void* context) {
  Relay& relay = *static_cast<Relay*>(context);
  char bytes[4096];
  DWORD got = 0;
  while (ReadFile(relay.fromDoor, bytes, sizeof bytes, &got, nullptr) && got > 0) {
    if (send(relay.caller, bytes, static_cast<int>(got), 0) != static_cast<int>(got)) break;
  }
  return 0;
}

// Pipes for the door's standard input and output, only the door's ends
// inheritable.
bool MakePipes(Relay& relay, HANDLE& doorIn, HANDLE& doorOut) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreatePipe(&doorIn, &relay.toDoor, &inherit, 0) &&
         CreatePipe(&relay.fromDoor, &doorOut, &inherit, 0) &&
         SetHandleInformation(relay.toDoor, HANDLE_FLAG_INHERIT, 0) &&
         SetHandleInformation(relay.fromDoor, HANDLE_FLAG_INHERIT, 0);
}

// Fills the door's output pipe to the last byte, its handle non-blocking
// only meanwhile: the door gets it blocking, as a board hands it over.
bool FillPipe(HANDLE doorOut) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(doorOut, &mode, nullptr, nullptr)) return false;
  char bytes[4096] = {};
  for (DWORD chunk = sizeof bytes; chunk > 0; chunk /= 2) {
    DWORD put = 0;
    while (WriteFile(doorOut, bytes, chunk, &put, nullptr) && put == chunk) {
    }
  }
  mode = PIPE_READMODE_BYTE | PIPE_WAIT;
  return SetNamedPipeHandleState(doorOut, &mode, nullptr, nullptr);
}

// DOOR32.SYS as a Windows board writes it: the kind of line, the handle's
// number, and the rest as the tests' boards have it.
std::string Door32Sys(int kind, unsigned long long handle) {
  return std::to_string(kind) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nKelvo Test Board\r\n1\r\nSample Caller\r\nSample\r\n10\r\n60\r\n1\r\n1\r\n";
}

// The door started in NODE with its DOOR32.SYS written and its standard
// handles in start; false, with why on standard error, when it cannot be.
bool StartDoor(char** argv, const std::string& door32, unsigned long long handle,
               STARTUPINFOA& start, PROCESS_INFORMATION& door) {
  std::string node = argv[2];
  if (!door32.empty() && !WriteWhole(node + "\\DOOR32.SYS", door32)) {
    Fail("cannot write DOOR32.SYS");
    return false;
  }
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdError = InheritableFile(argv[4]);
  std::string command = argv[1];
  for (size_t at; (at = command.find("%H")) != std::string::npos;) {
    command.replace(at, 2, std::to_string(handle));
  }
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, node.c_str(),
                      &start, &door)) {
    Fail("cannot start the door");
    return false;
  }
  CloseHandle(door.hThread);
  return true;
}

// The door's exit code, or 200 and up.
int AwaitDoor(PROCESS_INFORMATION& door) {
  if (WaitForSingleObject(door.hProcess, 120000) != WAIT_OBJECT_0) {
    TerminateProcess(door.hProcess, 255);
    return Fail("the door did not end within two minutes");
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(door.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}

// What a board has set on its port, and the door must put back: the modem
// on XON/XOFF, reads that wait a while, and events of its own watched.
struct PortSettings {
  DCB dcb = {};
  COMMTIMEOUTS timeouts = {};
  DWORD mask = 0;
};
constexpr COMMTIMEOUTS boardTimeouts = {50, 10, 200, 0, 1000};
constexpr DWORD boardMask = EV_BREAK | EV_ERR;

bool ReadSettings(HANDLE handle, PortSettings& settings) {
  settings.dcb.DCBlength = sizeof settings.dcb;
  return GetCommState(handle, &settings.dcb) && GetCommTimeouts(handle, &settings.timeouts) &&
         GetCommMask(handle, &settings.mask);
}

// The port opened and set as a board sets its modem's: binary and XON/XOFF,
// the speed and character format as they were. Overlapped, or not, as a
// board that does its I/O on threads of its own may open it.
HANDLE OpenComPort(const std::string& port, bool inheritable, bool overlapped) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, inheritable};
  std::string device = "\\\\.\\" + port;
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherit,
                              OPEN_EXISTING, overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
  PortSettings settings;
  if (handle != INVALID_HANDLE_VALUE && ReadSettings(handle, settings)) {
    settings.dcb.fBinary = TRUE;
    settings.dcb.fOutX = settings.dcb.fInX = TRUE;
    SetCommState(handle, &settings.dcb);
    SetCommTimeouts(handle, const_cast<COMMTIMEOUTS*>(&boardTimeouts));
    SetCommMask(handle, boardMask);
  }
  return handle;
}

// The board's settings on its handle as it left them before the door. A
// port that gives no settings after the caller hung up (a pty whose master
// closed) has none to compare.
bool SettingsKept(HANDLE handle, const PortSettings& before) {
  PortSettings after;
  if (!ReadSettings(handle, after)) return true;
  return std::memcmp(&before.dcb, &after.dcb, sizeof after.dcb) == 0 && after.mask == before.mask &&
         std::memcmp(&before.timeouts, &after.timeouts, sizeof after.timeouts) == 0;
}

// The caller on a COM port: the board's handle, overlapped or not, passed
// (or named only, or closed before the door for it to open by name), then
// "board\r\n" on it, once the board has found its settings as it set them.
int CallOnComPort(char** argv, const std::string& mode, const std::string& port) {
  bool byName = mode == "com-by-name";
  HANDLE handle = OpenComPort(port, mode == "com" || mode == "com-sync", mode != "com-sync");
  PortSettings before;
  if (handle == INVALID_HANDLE_VALUE || !ReadSettings(handle, before)) {
    return Fail("cannot open the COM port");
  }
  if (byName) CloseHandle(handle);
  auto named =
      reinterpret_cast<uintptr_t>(mode == "file-as-com" ? InheritableFile(argv[3]) : handle);
  STARTUPINFOA start = {};
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = InheritableFile(argv[3]);
  PROCESS_INFORMATION door = {};
  if (!StartDoor(argv, byName ? "" : Door32Sys(1, named), named, start, door)) return 200;
  int exitCode = AwaitDoor(door);
  if (byName && (handle = OpenComPort(port, false, true)) == INVALID_HANDLE_VALUE) {
    return Fail("cannot open the COM port after the door");
  }
  if (!byName && !SettingsKept(handle, before)) {
    return Fail("the door left the COM port's settings other than the board's");
  }
  OVERLAPPED written = {};
  written.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD put = 0;
  if (!WriteFile(handle, "board\r\n", 7, &put, &written) && GetLastError() == ERROR_IO_PENDING) {
    GetOverlappedResult(handle, &written, &put, TRUE);
  }
  CloseHandle(handle);
  return exitCode;
}

// A caller on loopback, accepted: the port goes to standard output first.
SOCKET TakeCaller() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return INVALID_SOCKET;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (listener == INVALID_SOCKET || bind(listener, (sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, (sockaddr*)&address, &length) != 0) {
    return INVALID_SOCKET;
  }
  std::printf("%u\n", ntohs(address.sin_port));
  std::fflush(stdout);
  SOCKET caller = AcceptCaller(listener);
  closesocket(listener);
  return caller;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 5 ? argv[5] : "";
  bool comPort = mode == "com" || mode == "com-sync" || mode == "withhold-com" ||
                 mode == "file-as-com" || mode == "com-by-name";
  if (argc != (comPort ? 7 : 6)) {
    std::fputs(
        "usage: kelvo-test-board DOOR NODE CONSOLE ERRORS pass|withhold|stdio|stall\n"
        "       kelvo-test-board DOOR NODE CONSOLE ERRORS "
        "com|com-sync|withhold-com|file-as-com|com-by-name PORT\n",
        stderr);
    return 200;
  }
  if (comPort) return CallOnComPort(argv, mode, argv[6]);
  bool pass = mode == "pass";
  bool stall = mode == "stall";
  bool stdio = stall || mode == "stdio";
  SOCKET caller = TakeCaller();
  if (caller == INVALID_SOCKET) return Fail("no caller came on loopback");
  HANDLE handle = reinterpret_cast<HANDLE>(caller);
  if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, pass ? HANDLE_FLAG_INHERIT : 0)) {
    return Fail("cannot make the socket inheritable");
  }
  STARTUPINFOA start = {};
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = INVALID_HANDLE_VALUE;
  Relay relay;
  relay.caller = caller;
  if (stdio && !MakePipes(relay, start.hStdInput, start.hStdOutput)) {
    return Fail("cannot make the door's pipes");
  }
  if (stall && !FillPipe(start.hStdOutput)) return Fail("cannot fill the door's output pipe");
  if (!stdio) start.hStdOutput = InheritableFile(argv[3]);
  PROCESS_INFORMATION door = {};
  auto number = static_cast<unsigned long long>(caller);
  if (!StartDoor(argv, stdio ? Door32Sys(0, 0) : Door32Sys(2, number), number, start, door)) {
    return 200;
  }
  HANDLE relays[2] = {nullptr, nullptr};
  if (stdio) {  // the door's ends are the door's alone now
    CloseHandle(start.hStdInput);
    CloseHandle(start.hStdOutput);
    relays[0] = CreateThread(nullptr, 0, CallerToDoor, &relay, 0, nullptr);
    if (!stall) relays[1] = CreateThread(nullptr, 0, DoorToCaller, &relay, 0, nullptr);
  }
  int exitCode = AwaitDoor(door);
  // Everything the door wrote reaches the caller before the board's line.
  if (relays[1] != nullptr) WaitForSingleObject(relays[1], 10000);
  // The board still has its caller after the door.
  u_long blocking = 0;
  ioctlsocket(caller, FIONBIO, &blocking);
  send(caller, "board\r\n", 7, 0);
  shutdown(caller, SD_SEND);
  closesocket(caller);
  return exitCode;
}
