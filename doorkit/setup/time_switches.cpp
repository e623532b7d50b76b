// /Z and /A: the cap on the caller's minutes and the program's time value.
#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"
#include "doorkit/util.h"
#include "platform/platform.h"

namespace {

constexpr int32_t timeArgMin = 5;
constexpr uint16_t timeArgDefault = 10;

}  // namespace

// maxMinutes is a byte: a larger number is held at 255, a negative one at 0
// (which, like 1, imposes no cap). A value that is no number is refused as an
// incorrect argument.
void TakeMaxMinutesSwitch(std::string& switchText) {
  doorSession.maxMinutesGiven = 1;
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  int32_t value = 0;
  if (!TextToInteger(switchText, value)) FatalError(fatalBadArgument, "");
  doorSession.maxMinutes = value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
  uint16_t cap = static_cast<uint16_t>(doorSession.maxMinutes - 2);
  if (doorSession.dropFileRead) {
    uint16_t left = static_cast<uint16_t>(doorSession.minutesLeft);
    doorSession.minutesLeft = static_cast<int16_t>(MinWord(left, cap));
    return;
  }
  doorSession.timeLimitActive = 1;
  doorSession.minutesLeft = static_cast<int16_t>(MinWord(cap, minutesLeftMax));
  DosGetTime(doorSession.sessionStart);
}

// timeArg is a word: a larger number is held at 65535.
void TakeTimeArgSwitch(std::string& switchText) {
  doorSession.timeArgGiven = 1;
  StripSwitchPrefix(switchText);
  if (switchText.empty()) {
    doorSession.timeArg = timeArgDefault;
    return;
  }
  int32_t value = 0;
  if (!TextToInteger(switchText, value)) FatalError(fatalBadTimeArg, "");
  if (value < timeArgMin) FatalError(fatalTimeArgTooSmall, "");
  doorSession.timeArg = value > 65535 ? 65535 : static_cast<uint16_t>(value);
}
