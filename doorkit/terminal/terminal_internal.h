// What the terminal's files share among themselves.
#pragma once

#include <cstdint>
#include <string>

// A screen coordinate or line count held in a byte. No call of the door goes
// outside 0-255; a value that would is held at the nearer end, so a sequence
// still names a real position and a count never wraps round to a large one.
uint8_t ScreenByte(int value);

// ESC "[" row ";" column "H" for a window-relative position.
std::string CursorSequence(uint8_t x, uint8_t y);
