// The caller on the door's standard input and output (stdio), as a board
// passes them: a console or an anonymous pipe. An anonymous pipe cannot be
// waited on, nor read or written without blocking, so a reader thread reads
// standard input and a writer thread writes standard output, and both
// signal one event that the machine's one wait sleeps on. A board that stops
// reading stops the writer only: the door sees its transmitter full, as on
// Linux, and its end leaves what the writer cannot send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Takes standard input and output for the line and starts the reader; false
// with why when the board left one of them closed. Once: a second open
// shares the first.
bool WinStdioOpen(std::string& reason);

// Whether both handles are there, without starting anything (kelvo --check).
bool WinStdioPresent(std::string& reason);

// Signalled while what the reader took waits to be taken or input ended, and
// from the end of a write (room for more, or the caller gone) until the next
// take or put.
void* WinStdioReadyEvent();

// Moves up to room bytes of what arrived into bytes; ended when standard
// input has ended (the caller left) and everything before it was taken, or
// standard output failed.
size_t WinStdioTake(uint8_t* bytes, size_t room, bool& ended);

// The transmit queue's front, count bytes, which begins with what the
// writer was handed before: when it is not writing, the bytes it has written
// since are returned, to be dropped, and it is handed the next ones; 0 while
// it is writing. lost when the caller's side is gone.
size_t WinStdioWrite(const uint8_t* front, size_t count, bool& lost);

// Waits up to waitMs for the writer to have written what it was handed (or
// failed); false when it is still writing.
bool WinStdioWritten(unsigned waitMs);
