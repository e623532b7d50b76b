// The emulated PC's devices as the board sees them (internal to
// platform/pc/): the vector table, the BIOS data area with its keyboard
// buffer, and the console cursor, each with its power-on procedure. A device
// keeps its state and answers the board; it never calls the board back, so
// the board alone runs the step that brings them up to date (board.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace pc {

void ResetVectors();
InterruptHandler HandlerAt(uint8_t vector);
// A null handler stands for the vector's power-on one.
void SetHandlerAt(uint8_t vector, InterruptHandler handler);
uint32_t PowerOnHandlerCalls(uint8_t vector);

void ResetBiosData();
// size bytes (1 to 4) of the area at offset, little-endian, with one reading
// of the machine's tick count where they cover it.
uint32_t ReadBiosData(uint16_t offset, int size);
bool KeyWaiting();
uint16_t NextKey();  // scan code in the high byte, character in the low; 0 when none waits
uint16_t TakeKey();  // the same, removed from the buffer
bool PutKey(uint8_t character, uint8_t scanCode);  // false when the buffer is full

void ResetConsoleCursor();
void SetCursor(uint8_t row, uint8_t column);  // 0-based, clamped to the 80x25 screen
void FollowConsole(std::string_view bytes);
uint8_t ConsoleCursorRow();  // 0-based
uint8_t ConsoleCursorColumn();

}  // namespace pc
