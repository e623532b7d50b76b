// The caller's terminal: text to the caller and the local screen, the cursor,
// colours, the door window and the status line, the time-out end, and keys
// from either side with the inactivity and carrier watch and the SysOp keys.
// Coordinates are window-relative and 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t doorTextMax = 255;
constexpr size_t statusLineMax = 79;

// ---------------------------------------------------------------- output
// The one path of text to the caller: byte by byte to the line, mirrored on
// the local screen. newline adds CR LF on both.
void DoorWrite(std::string_view text, bool newline);
void DoorGotoXY(uint8_t x, uint8_t y);
// Sends colorCode on a colour display, else monoCode.
void DoorColor(uint8_t colorCode, uint8_t monoCode);
void DoorAttr(uint8_t code);
// Right and bottom are kept within 80 and 24; the cursor goes to the window's
// first column and row.
void DoorWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Clears the window; a clear of the whole screen also shows the SysOp the
// status line on the 25th line of the local screen.
void DoorClrScr();
void SaveCursor();
void RestoreCursor();

// Decimal, right-aligned with spaces in at least width characters.
std::string NumberToText(int32_t value, uint8_t width);

// The local cursor through the BIOS video service.
uint8_t LocalWhereX();
uint8_t LocalWhereY();
void LocalGotoXY(uint8_t x, uint8_t y);
void CursorToStatusRow();

// Reports on the local screen, closes the port and ends the program with
// exit code 0.
[[noreturn]] void TimeoutExit(bool withBell);

// ---------------------------------------------------------------- input
// One key from the caller or the local keyboard, whichever comes first. May
// end the program: inactivity, a lost carrier, the SysOp's F9 or F10.
char DoorReadKey();
bool LocalKeyReady();
// Waits for a local key; an extended key sets extendedKey and gives its scan
// code.
char LocalReadKey();
// Acts on an extended key's scan code: F9 and F10 end the program, any other
// becomes 0.
void SysopCommand(char& key);

constexpr uint8_t scanF9 = 0x43;
constexpr uint8_t scanF10 = 0x44;
