// InitDoor's body for any switch list, and the kit's switches: their dispatch
// and what the drop-file readers and InitDoor share of a switch text.
// InitDoor runs the body with the program's fixed list; tests run it with
// others.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "doorkit/setup/init_door.h"

// What InitDoor keeps of its arguments for its run, beside fatalErrorTexts.
struct InitDoorArgs {
  std::string hofFileName;  // at most 79
  SwitchCharSet extraSwitchChars;
};

extern InitDoorArgs initDoorArgs;

void InitDoorWithSwitches(std::span<const std::string_view> switchList,
                          std::string_view docFileName, std::string_view hofFileName,
                          std::string_view errorLogName, std::string_view programTitle,
                          std::string_view programVersion, const SwitchCharSet& extraSwitchChars);

constexpr size_t switchTextMax = 255;

// Acts on the switch at position (from 1) of the list; ends the program
// through FatalError when the switch is refused.
void DispatchSwitch(std::string& switchText, uint16_t position);

// The portBase, irqVector and picMask of comIndex and irqNumber.
void LookupPortSettings();

// Takes the prefix and the letter off the switch text, then a ":" that
// follows them: /Z:30 and /Z30 both leave 30.
void StripSwitchPrefix(std::string& switchText);

// The Hall of Fame path of a /Y value: a value with a "." names the file, any
// other is a directory for hofFileName.
std::string HallOfFamePath(const std::string& value, const std::string& hofFileName);
