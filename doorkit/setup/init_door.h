// InitDoor: the kit's entry. Works through its switch list, has the drop
// file read, and settles local mode, echo, the port and the Hall of Fame.
#pragma once

#include <bitset>
#include <string_view>

using SwitchCharSet = std::bitset<256>;

void InitDoor(std::string_view docFileName, std::string_view hofFileName,
              std::string_view errorLogName, std::string_view programTitle,
              std::string_view programVersion, const SwitchCharSet& extraSwitchChars);
