// The drop-file names that a switch text completes: LastUS01.Dat for /O01,
// DorInfo2.Def for /R2.
#include "doorkit/convert.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"

std::string LastUserFileName(std::string& switchText) {
  if (switchText.size() > 3 && HexDigitValue(switchText[2]) >= 0 &&
      HexDigitValue(switchText[3]) >= 0) {
    std::string name = "LastUS" + switchText.substr(2, 2) + ".Dat";
    switchText.erase(2, 2);
    return name;
  }
  return "LastUser.Dat";
}

std::string DorInfoFileName(std::string& switchText) {
  if (switchText.size() > 2 && switchText[2] >= '0' && switchText[2] <= '9') {
    std::string name = "DorInfo" + switchText.substr(2, 1) + ".Def";
    switchText.erase(2, 1);
    return name;
  }
  return "DoorInfo.Def";
}
