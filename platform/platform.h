// The PC as the door sees it: DOS files and text lines, the console, date and
// time, the program's path, the end of the program, I/O ports, interrupt
// vectors, BIOS services and the BIOS data area.
//
// Everything outside platform/ reaches the machine through this header only.
// Two machines stand behind it, chosen at link time: the host machine (Linux,
// platform/host/) and the scripted machine for tests (platform/scripted/).
// Both share the DOS file layer (platform/dos/) and the PC's device models
// (platform/pc/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- DOS errors
// File operations return 0 or the DOS error code of their failure.
enum DosError : int {
  dosOk = 0,
  dosFileNotFound = 2,
  dosPathNotFound = 3,
  dosTooManyOpenFiles = 4,
  dosAccessDenied = 5,
  dosInvalidHandle = 6,
  dosFileExists = 80,   // a create-new of a name that is there already
  dosReadFault = 100,   // a read that failed or came up short of what was there
  dosWriteFault = 101,  // a write cut short, a full disk included
};

// Ends the program on a failure that no caller queries: a one-line console
// report naming the number, which is also the exit code. Runs the hook set by
// SetRunErrorHook first.
[[noreturn]] void RunTimeError(int dosCode);

// The words of that report for a code: "file access denied" for 5.
const char* DosErrorName(int dosCode);

// A procedure the door wants run before a run-time error ends the program
// (the serial driver puts its interrupt vector back); nullptr for none.
void SetRunErrorHook(void (*hook)());

// ---------------------------------------------------------------- DOS files
// Names are DOS names: "\" (or "/") separates directories, and a component
// with no exact match in its directory is matched case-insensitively. A file
// whose owner has no write bit carries the read-only attribute.
using DosHandle = int;

enum DosAccess : uint8_t { dosReadOnly = 0, dosWriteOnly = 1, dosReadWrite = 2 };

int DosOpen(std::string_view name, DosAccess access, DosHandle& handle);
int DosCreate(std::string_view name, DosHandle& handle);
// Creates a file that must not exist yet (fails with dosFileExists if it does);
// its writes go to its end, as DosOpenAppend's do, since others may append.
int DosCreateNew(std::string_view name, DosHandle& handle);   // normal attributes
int DosOpenAppend(std::string_view name, DosHandle& handle);  // existing file, write at its end
int DosClose(DosHandle handle);
int DosDelete(std::string_view name);
int DosRead(DosHandle handle, void* buffer, size_t maxBytes, size_t& bytesRead);
int DosWrite(DosHandle handle, const void* data, size_t bytes);
int DosFileSize(DosHandle handle, uint32_t& bytes);

// ---------------------------------------------------------------- text lines
// DOS text reading: CR, CR LF and a lone LF each end a line; Ctrl-Z (1Ah) or
// the end of the file ends the file, after which every read gives the empty
// text. A line longer than the text it is read into is cut, and the rest of
// the line is skipped. The buffer takes a DOOR.SYS or a drop file in one
// read, and a board's long line (a 5 MB line 16) in large pieces; on the stack
// only the pages a read fills are touched.
constexpr size_t dosTextBufferBytes = 32768;
struct DosTextFile {
  DosHandle handle = -1;
  bool isOpen = false;
  bool atEnd = false;      // the end of the file or a Ctrl-Z was reached
  bool readToEnd = false;  // the last read met the end of the file: no read is left to do
  uint16_t bufferPos = 0;  // next byte of buffer to take
  uint16_t bufferLen = 0;  // bytes held in buffer
  uint8_t buffer[dosTextBufferBytes];
};

int TextOpenRead(DosTextFile& file, std::string_view name);
// Reads the next line into line, keeping at most maxChars characters.
int TextReadLine(DosTextFile& file, std::string& line, size_t maxChars);
// True when no further line is there (the end of the file or a Ctrl-Z).
bool TextEof(DosTextFile& file);
int TextClose(DosTextFile& file);

// ---------------------------------------------------------------- console
// DOS standard output, the local screen. An ANSI driver interprets the escape
// sequences. A failed write is a run-time error.
void ConsoleWrite(std::string_view bytes);
void ConsoleWriteLine(std::string_view bytes);  // the bytes, then CR LF
void ConsoleFlush();

// ---------------------------------------------------------------- DOS services
struct DosTime {
  uint16_t hour = 0;  // 0-23
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t hundredths = 0;
};

struct DosDate {
  uint16_t year = 0;  // in full, e.g. 1991
  uint16_t month = 0;
  uint16_t day = 0;
};

void DosGetTime(DosTime& time);
void DosGetDate(DosDate& date);

// Full path of the program's own file in DOS form ("\" separators), or empty.
std::string ProgramPath();

[[noreturn]] void DosExit(int exitCode);

// Uniform pseudo-random integer in 0 to bound - 1; the same sequence on every
// run (never seeded from the clock).
uint16_t RandomBelow(uint16_t bound);

// ---------------------------------------------------------------- PC hardware
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// An interrupt vector holds the address of a handler. Returning from the
// handler is the return from the interrupt.
using InterruptHandler = void (*)();
InterruptHandler DosGetVector(uint8_t vector);
void DosSetVector(uint8_t vector, InterruptHandler handler);

// The processor's interrupt flag, for use inside an interrupt handler.
void EnableInterrupts();
void DisableInterrupts();

// ---------------------------------------------------------------- BIOS
// The register block of a BIOS service call, in the order AX, BX, CX, DX, BP,
// SI, DI, DS, ES, flags. A call reads and sets only the registers its service
// uses.
struct BiosRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

enum BiosFlag : uint16_t { flagCarry = 0x0001, flagZero = 0x0040 };

// Interrupt 10h (video: AH 02h set cursor, 03h read cursor), 15h (AH 86h:
// wait CX:DX microseconds) and 16h (keyboard: AH 00h read key, 01h key
// waiting?). Other services return at once.
void BiosCall(uint8_t interrupt, BiosRegs& regs);

// The BIOS data area at segment 0040h: the tick count at 006Ch (32 bits,
// about 18.2 per second, 0 at midnight), the keyboard buffer head at 001Ah
// and tail at 001Ch. A read gives one consistent value.
uint16_t BiosPeekWord(uint16_t offset);
uint32_t BiosPeekDword(uint16_t offset);

enum BiosDataOffset : uint16_t {
  biosKeyboardHead = 0x001A,
  biosKeyboardTail = 0x001C,
  biosTickCount = 0x006C,
};

// The BIOS restarts its tick count here at midnight (1800B0h).
constexpr uint32_t ticksPerDay = 1573040;

// ---------------------------------------------------------------- idling
// A poll loop says where its wait next decides something by the clock: the
// tick count at which its limit is reached (the bell, the time-out, the end
// of the hang-up's pause). Until then only something the loop watches can
// change its course: a received byte, a key, the carrier, the transmitter.
// Called on every pass, after the loop has looked at all of them.
//
// On a PC this does nothing: the loop goes on polling. A machine that can
// sleep may do so until the count reaches tick or something arrives, leaves
// or changes, whichever comes first; the loop then looks again and decides
// exactly as a busy poll would have. A tick at or behind the count now (up to
// half a day behind, the count wrapping at midnight) returns at once.
void IdleUntilTick(uint32_t tick);
