// The program's own switches: accepted when their first character is one the
// program named, and for six characters their position is kept for it.
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switches.h"

namespace {

// In the order of extraSwitchIndex.
constexpr char recordedSwitchChars[] = {'+', '-', '=', ']', '[', '.'};
static_assert(sizeof recordedSwitchChars == sizeof doorSession.extraSwitchIndex);

}  // namespace

void TakeProgramSwitch(const std::string& switchText, uint16_t position) {
  uint8_t first = static_cast<uint8_t>(switchText[0]);
  if (!initDoorArgs.extraSwitchChars.test(first)) FatalError(fatalBadArgument, "");
  for (size_t i = 0; i < sizeof recordedSwitchChars; ++i) {
    if (switchText[0] != recordedSwitchChars[i]) continue;
    if (doorSession.extraSwitchIndex[i] != 0) FatalError(fatalDuplicate, "");
    // A byte holds the position; past 255 the last it can name stands for it.
    doorSession.extraSwitchIndex[i] = static_cast<uint8_t>(position > 255 ? 255 : position);
  }
}
