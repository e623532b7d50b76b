// Decimal numbers as the settings and DOOR32.SYS write them.
#pragma once

#include <cstdint>
#include <string_view>

// digits: one to ten decimal digits and nothing else, in value. Ten digits
// fit 64 bits, where a 32-bit machine's long would wrap.
inline bool DecimalDigits(std::string_view digits, int64_t& value) {
  if (digits.empty() || digits.size() > 10) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}
