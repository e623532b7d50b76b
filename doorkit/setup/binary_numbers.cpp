// The floating values of the binary drop files. Both mantissas fit a double
// exactly, so each value is one exact scaling by a power of two.
#include "doorkit/setup/binary_numbers.h"

#include <cmath>

double DecodeReal48(const uint8_t bytes[6]) {
  if (bytes[0] == 0) return 0;
  uint64_t mantissa = uint64_t{1} << 39 | static_cast<uint64_t>(bytes[5] & 0x7F) << 32;
  for (int i = 4; i >= 1; --i) mantissa |= static_cast<uint64_t>(bytes[i]) << (8 * (i - 1));
  double value = std::ldexp(static_cast<double>(mantissa), bytes[0] - 129 - 39);
  return bytes[5] & 0x80 ? -value : value;
}

double DecodeMbfSingle(const uint8_t bytes[4]) {
  if (bytes[3] == 0) return 0;
  uint32_t mantissa = static_cast<uint32_t>(bytes[2] | 0x80) << 16 |
                      static_cast<uint32_t>(bytes[1]) << 8 | bytes[0];
  double value = std::ldexp(static_cast<double>(mantissa), bytes[3] - 152);
  return bytes[2] & 0x80 ? -value : value;
}
