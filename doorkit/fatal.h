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

// The report's codes; the number is what the console and the log show.
// Codes 6, 14 and 15 have no message.
enum FatalCode : uint8_t {
  fatalTooManyArguments = 1,
  fatalBadArgument = 2,
  fatalFormatNotSupported = 3,  // text: the format's name
  fatalDropFileMissing = 4,     // text: the drop file
  fatalDropFileError = 5,       // text: the drop file
  fatalNoMessage6 = 6,
  fatalDuplicate = 7,
  fatalBadHallOfFamePath = 8,
  fatalBadPath = 9,           // text: the path
  fatalBadPortSettings = 10,  // text: where they were read
  fatalBadHallOfFameNumber = 11,
  fatalHallOfFameLimitRange = 12,
  fatalBadComNumber = 13,
  fatalNoMessage14 = 14,
  fatalNoMessage15 = 15,
  fatalLocalWithPort = 16,
  fatalBadIrqFormat = 17,
  fatalBadPortAddress = 18,  // text: the address
  fatalBadTimeArg = 19,
  fatalTimeArgTooSmall = 20,
  fatalDataFileError = 21,
  fatalCodes,  // one past the last
};

[[noreturn]] void FatalError(FatalCode code, std::string_view text);

// Where a fatal report goes instead of the console, the log and the pause,
// for a run that only looks at the node (kelvo --check): the hook gets the
// code and the message and must not return (it throws). nullptr: none.
using FatalReportHook = void (*)(FatalCode code, const std::string& message);
void SetFatalReportHook(FatalReportHook hook);
