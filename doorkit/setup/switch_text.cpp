// Reading a switch text.
#include "doorkit/setup/switch_text.h"

char UpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  char upper = UpCase(c);
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

void StripSwitchPrefix(std::string& switchText) {
  switchText.erase(0, 2);
  if (!switchText.empty() && switchText[0] == ':') switchText.erase(0, 1);
}
