// Reading a switch text: its letter and its value.
#pragma once

#include <string>

constexpr size_t switchTextMax = 255;

// Upper case of the letters a to z only, as the kit compares switch letters.
char UpCase(char c);

// Takes the prefix and the letter off the switch text, then a ":" that
// follows them: /Z:30 and /Z30 both leave 30.
void StripSwitchPrefix(std::string& switchText);
