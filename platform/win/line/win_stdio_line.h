// The caller on the door's standard input and output (stdio), as a board
// passes them: a console or an anonymous pipe. An anonymous pipe cannot be
// waited on, nor read without blocking, so a reader thread reads standard
// input and signals an event that the machine's one wait sleeps on: the
// only thread of the Windows machine. Writes go straight to standard output.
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

// Signalled while what the reader took waits to be taken, or input ended.
void* WinStdioReadyEvent();

// Moves up to room bytes of what arrived into bytes; ended when standard
// input has ended (the caller left) and everything before it was taken.
size_t WinStdioTake(uint8_t* bytes, size_t room, bool& ended);

// Writes every byte to standard output; false when the caller's side is gone.
bool WinStdioWrite(const uint8_t* bytes, size_t count);
