// The announcer's own files: the log-on count from DOOR.SYS and the lines of
// ZAKELVO.CFG with their defaults, and the trim that their numbers take.
#include <cstddef>
#include <string>

#include "announcer/announcer.h"
#include "announcer/announcer_flow.h"
#include "doorkit/convert.h"
#include "platform/platform.h"

namespace {

constexpr const char* doorSysName = "DOOR.SYS";
constexpr const char* configFileName = "ZAKELVO.CFG";

constexpr int logOnCountLine = 16;
constexpr size_t countTextMax = 255;

constexpr uint16_t configLinesMax = 8;
constexpr size_t configLineMax = 79;

}  // namespace

// Each default goes into the line just after the last one held, so an empty
// line that the file does hold keeps its empty text.
void ApplyConfigDefaults() {
  uint16_t line = 0;
  for (const char* text : configDefaultTable) {
    if (announcer.configLineCount == line) {
      announcer.configLines[line + 1] = text;
      announcer.configLineCount = line + 1;
    }
    ++line;
  }
}

// The count and the two intervals are read with it: "25 times" is 25.
void TrimToLastDigit(std::string& text) {
  while (!text.empty() && (text.back() < '0' || text.back() > '9')) text.pop_back();
}

bool ReadLogOnCount() {
  DosTextFile file;
  if (TextOpenRead(file, doorSysName) != dosOk) return false;
  // Lines 1 to 15 pass through countText; a file of fewer than 16 lines
  // leaves it empty.
  bool readable = true;
  for (int line = 1; line <= logOnCountLine; ++line) {
    if (TextReadLine(file, announcer.countText, countTextMax) != dosOk) readable = false;
  }
  TextClose(file);
  if (!readable) return false;
  TrimToLastDigit(announcer.countText);
  if (!TextToInteger(announcer.countText, announcer.logOnCount)) {
    announcer.logOnCount = unreadableCount;
  }
  return true;
}

bool ReadConfiguration() {
  if (!ReadConfigurationLines()) return false;
  ApplyConfigDefaults();
  return true;
}

bool ReadConfigurationLines() {
  for (std::string& line : announcer.configLines) line.clear();
  announcer.configLineCount = 0;
  DosTextFile file;
  if (TextOpenRead(file, configFileName) != dosOk) return false;
  bool readable = true;
  while (!TextEof(file) && announcer.configLineCount < configLinesMax) {
    ++announcer.configLineCount;
    std::string& line = announcer.configLines[announcer.configLineCount];
    if (TextReadLine(file, line, configLineMax) != dosOk) readable = false;
  }
  TextClose(file);
  return readable;
}
