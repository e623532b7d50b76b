// Numbers as the ANSI sequences and the screens write them.
#include <string>

#include "doorkit/terminal/terminal.h"

std::string NumberToText(int32_t value, uint8_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}
