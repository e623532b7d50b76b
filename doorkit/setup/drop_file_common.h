// The rules every drop-file reader shares: one drop file per run, the
// optional directory in the switch text, the minutes left and the port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t fileNameMax = 79;
constexpr size_t userTextMax = 39;
constexpr uint16_t minutesLeftMax = 50;

// Refuses a second drop file, puts the switch text's directory (what follows
// the letter) before fileName and makes sure the file is there. Returns the
// full file name; ends the program through FatalError otherwise.
std::string OpenDropFile(std::string& switchText, std::string_view fileName);

// Whole minutes as a signed 16-bit count: a value beyond the range is held
// at its end, and a value that is not a number counts as 0.
int16_t WholeMinutes(double minutes);

// minutesLeft from the drop file's whole minutes: two minutes' margin, at
// least 8, the /Z cap, at most 50; the time limit is active from now.
void TakeMinutesLeft(int16_t wholeMinutes);

// A /C, /I or /L switch already settled the port; the file's is not read.
bool PortSwitchGiven();

// The caller is on COM1 to COM4 (number 1 to 4); COM2 and COM4 use line 3.
void TakePortNumber(uint8_t number);
