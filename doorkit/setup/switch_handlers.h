// The handlers of the switches that carry a value or a port, the program's
// own switches, and the drop-file names that a switch text completes. Each
// reads the switch text and takes off it what it parses.
#pragma once

#include <cstdint>
#include <string>

void TakeNoDropFileSwitch();                         // /9
void TakeTimeArgSwitch(std::string& switchText);     // /A
void TakeComSwitch(const std::string& switchText);   // /C
void TakeIrqSwitch(std::string& switchText);         // /I
void TakeNameSwitch(std::string& switchText);        // /N
void TakeHofLimitSwitch(std::string& switchText);    // /X
void TakeHofPathSwitch(std::string& switchText);     // /Y
void TakeMaxMinutesSwitch(std::string& switchText);  // /Z
void TakeProgramSwitch(const std::string& switchText, uint16_t position);

// The Hall of Fame path of a /Y value: a value with a "." names the file, any
// other is a directory for hofFileName.
std::string HallOfFamePath(const std::string& value, const std::string& hofFileName);

// LastUS plus the two hexadecimal characters after the letter, taken off the
// switch text, else LastUser.Dat.
std::string LastUserFileName(std::string& switchText);
// DorInfo plus the digit after the letter, taken off the switch text, else
// DoorInfo.Def.
std::string DorInfoFileName(std::string& switchText);
