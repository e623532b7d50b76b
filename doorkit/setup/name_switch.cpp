// /N: the caller's name on the command line, "_" standing for a blank.
#include <algorithm>

#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"
#include "doorkit/util.h"

void TakeNameSwitch(std::string& switchText) {
  StripSwitchPrefix(switchText);
  if (switchText.empty()) return;  // and a later /N is still taken
  doorSession.nameGiven = 1;
  doorSession.userNameKnown = 1;
  doorSession.userName = Cut(switchText, userTextMax);
  std::replace(doorSession.userName.begin(), doorSession.userName.end(), '_', ' ');
}
