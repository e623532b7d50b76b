// How the parts of the emulated PC reach each other (internal to
// platform/pc/): the vector table, the BIOS data area's keyboard buffer and
// the console cursor, each with its power-on procedure.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace pc {

void ResetVectors();
InterruptHandler HandlerAt(uint8_t vector);

void ResetBiosData();
bool KeyWaiting();
uint16_t NextKey();  // scan code in the high byte, character in the low; 0 when none waits
uint16_t TakeKey();  // the same, removed from the buffer

void ResetConsoleCursor();
void SetCursor(uint8_t row, uint8_t column);  // 0-based, clamped to the 80x25 screen

}  // namespace pc
