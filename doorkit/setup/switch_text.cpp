// Reading a switch text.
#include "doorkit/setup/switch_text.h"

char UpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void StripSwitchPrefix(std::string& switchText) {
  switchText.erase(0, 2);
  if (!switchText.empty() && switchText[0] == ':') switchText.erase(0, 1);
}
