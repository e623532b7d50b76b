// The rules every drop-file reader shares.
#include "doorkit/setup/drop_file_common.h"

#include <cmath>

#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "doorkit/util.h"
#include "platform/platform.h"

namespace {

// The directory that follows the letter (and an optional ":"), ending in ":"
// or "\" so that a file name can follow it.
std::string SwitchDirectory(std::string& switchText) {
  StripSwitchPrefix(switchText);
  if (switchText.empty() || (switchText.back() != ':' && switchText.back() != '\\')) {
    switchText += '\\';
  }
  return switchText;
}

}  // namespace

std::string OpenDropFile(std::string& switchText, std::string_view fileName) {
  if (doorSession.dropFileRead) FatalError(fatalDuplicate, "");
  doorSession.dropFileRead = 1;
  std::string fullName(fileName);
  if (switchText.size() > 2) {
    std::string directory = SwitchDirectory(switchText);
    fullName = Cut(directory + fullName, fileNameMax);
    if (!PathUsable(fullName)) FatalError(fatalBadPath, directory);
  }
  if (!FileExists(fullName)) FatalError(fatalDropFileMissing, fullName);
  return fullName;
}

int16_t WholeMinutes(double minutes) {
  if (std::isnan(minutes)) return 0;
  double whole = std::trunc(minutes);
  if (whole > INT16_MAX) return INT16_MAX;
  if (whole < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(whole);
}

void TakeMinutesLeft(int16_t wholeMinutes) {
  int16_t minutes = wholeMinutes >= 10 ? static_cast<int16_t>(wholeMinutes - 2) : int16_t{8};
  uint16_t left = static_cast<uint16_t>(minutes);
  doorSession.timeLimitActive = 1;
  // maxMinutes of 0 or 1 wraps to a cap of 65534 or 65535: no cap.
  if (doorSession.maxMinutesGiven) {
    left = MinWord(left, static_cast<uint16_t>(doorSession.maxMinutes - 2));
  }
  left = MinWord(left, minutesLeftMax);
  doorSession.minutesLeft = static_cast<int16_t>(left);
  DosGetTime(doorSession.sessionStart);
}

bool PortSwitchGiven() {
  return doorSession.comGiven || doorSession.localGiven || doorSession.irqGiven;
}

void TakePortNumber(uint8_t number) {
  doorSession.localOnly = 0;
  doorSession.comIndex = static_cast<uint16_t>(number - 1);
  if (number == 2 || number == 4) doorSession.irqNumber = 3;
}
