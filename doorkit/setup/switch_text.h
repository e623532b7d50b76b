// Reading a switch text: its letter, its value, hexadecimal digits.
#pragma once

#include <string>

constexpr size_t switchTextMax = 255;

// Upper case of the letters a to z only, as the kit compares switch letters.
char UpCase(char c);

// 0 to 15 for "0" to "9", "A" to "F" in either case; -1 otherwise.
int HexDigitValue(char c);

// Takes the prefix and the letter off the switch text, then a ":" that
// follows them: /Z:30 and /Z30 both leave 30.
void StripSwitchPrefix(std::string& switchText);
