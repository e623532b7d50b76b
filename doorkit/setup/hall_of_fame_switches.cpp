// /X, /Y and /9: the Hall of Fame's limit and path, and the program's own
// directory in which the Hall of Fame lies when no /Y says otherwise.
#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"
#include "doorkit/setup/switches.h"
#include "doorkit/util.h"
#include "platform/platform.h"

void TakeHofLimitSwitch(std::string& switchText) {
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  int32_t limit = 0;
  if (!TextToInteger(switchText, limit)) FatalError(fatalBadHallOfFameNumber, "");
  if (limit < 1 || limit > 19) FatalError(fatalHallOfFameLimitRange, "");
  doorSession.hofLimit = static_cast<uint8_t>(limit);
}

std::string HallOfFamePath(const std::string& value, const std::string& hofFileName) {
  if (value.find('.') != std::string::npos) return value;
  if (!value.empty() && (value.back() == ':' || value.back() == '\\')) return value + hofFileName;
  return value + "\\" + hofFileName;
}

void TakeHofPathSwitch(std::string& switchText) {
  doorSession.hofPathGiven = 1;
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  std::string path = HallOfFamePath(switchText, initDoorArgs.hofFileName);
  if (!PathUsable(path)) FatalError(fatalBadHallOfFamePath, "");
  doorSession.hofPath = Cut(path, fileNameMax);
}

// No drop file: the program's directory, as DOS splits a path, up to its
// last "\" or ":".
void TakeNoDropFileSwitch() {
  doorSession.dropFileRead = 1;
  std::string path = ProgramPath();
  size_t end = path.find_last_of("\\:");
  doorSession.homeDir = end == std::string::npos ? "" : Cut(path.substr(0, end + 1), fileNameMax);
}
