// The fatal-error report of session setup: the local console, the error log,
// a pause, and the end of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts InitDoor takes over first thing, for FatalError's whole run.
struct FatalErrorTexts {
  std::string docFileName;     // at most 79
  std::string errorLogName;    // at most 79
  std::string programTitle;    // at most 255
  std::string programVersion;  // at most 255
};

extern FatalErrorTexts fatalErrorTexts;

[[noreturn]] void FatalError(uint8_t code, std::string_view text);
