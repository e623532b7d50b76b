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

// Where a fatal report goes instead of the console, the log and the pause,
// for a run that only looks at the node (kelvo --check): the hook gets the
// code and the message and must not return (it throws). nullptr: none.
using FatalReportHook = void (*)(uint8_t code, const std::string& message);
void SetFatalReportHook(FatalReportHook hook);
