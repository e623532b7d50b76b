// The number conversions against the C library's: the input is one text for
// TextToInteger and TextToReal, and its first bytes are a 6-byte real and a
// 4-byte MBF single for the binary drop files' decoders.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/convert.h"
#include "doorkit/setup/binary_drop_file.h"
#include "doorkit/setup/drop_file_common.h"
#include "fuzz/fuzz_support.h"

namespace {

bool IsDigit(char c, int base) {
  if (c >= '0' && c <= '9') return true;
  return base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

size_t DigitsFrom(const std::string& text, size_t i, int base) {
  size_t start = i;
  while (i < text.size() && IsDigit(text[i], base)) ++i;
  return i - start;
}

// Blanks, a sign, then decimal digits or "$" and hexadecimal digits.
void CheckInteger(const std::string& text) {
  int32_t value = 0;
  bool converted = TextToInteger(text, value);
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return FUZZ_CHECK(!converted);
  bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  int base = i < text.size() && text[i] == '$' ? 16 : 10;
  if (base == 16) ++i;
  size_t digits = DigitsFrom(text, i, base);
  if (digits == 0 || i + digits != text.size()) return FUZZ_CHECK(!converted);
  errno = 0;
  long long magnitude = std::strtoll(text.c_str() + i, nullptr, base);
  if (errno == ERANGE || magnitude > 2147483647) return FUZZ_CHECK(!converted);
  FUZZ_CHECK(converted);
  FUZZ_CHECK(value == (negative ? -magnitude : magnitude));
}

// Blanks, a sign, digits, an optional fraction and an optional exponent.
bool RealGrammar(const std::string& text, size_t& start) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t whole = DigitsFrom(text, i, 10);
  if (whole == 0) return false;
  i += whole;
  if (i < text.size() && text[i] == '.') {
    size_t fraction = DigitsFrom(text, ++i, 10);
    if (fraction == 0) return false;
    i += fraction;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = DigitsFrom(text, i, 10);
    if (exponent == 0) return false;
    i += exponent;
  }
  return i == text.size();
}

bool Near(double a, double b) {
  if (std::isinf(a) || std::isinf(b)) return a == b;
  double scale = std::max(std::fabs(a), std::fabs(b));
  return scale < 1e-300 || std::fabs(a - b) <= scale * 1e-12;
}

void CheckReal(const std::string& text) {
  double value = 0;
  bool converted = TextToReal(text, value);
  size_t start = 0;
  if (!RealGrammar(text, start)) return FUZZ_CHECK(!converted);
  FUZZ_CHECK(converted);
  FUZZ_CHECK(!std::isnan(value));
  FUZZ_CHECK(Near(value, std::strtod(text.c_str() + start, nullptr)));
  // What the readers make of it as minutes: a whole number held in range.
  int16_t minutes = WholeMinutes(value);
  if (std::fabs(value) < 32767) FUZZ_CHECK(minutes == static_cast<int16_t>(std::trunc(value)));
  if (value >= 32767) FUZZ_CHECK(minutes == 32767);
  if (value <= -32768) FUZZ_CHECK(minutes == -32768);
}

// A value of exponent e lies in [2^(e-129), 2^(e-128)), signed by its top bit.
void CheckBinary(double value, uint8_t exponent, bool negative) {
  if (exponent == 0) return FUZZ_CHECK(value == 0);
  FUZZ_CHECK(std::signbit(value) == negative);
  double magnitude = std::fabs(value);
  FUZZ_CHECK(magnitude >= std::ldexp(1.0, exponent - 129));
  FUZZ_CHECK(magnitude < std::ldexp(1.0, exponent - 128));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(AsText(data, size));
  // The C library's conversions stop at a NUL; the door's see every byte.
  if (text.find('\0') == std::string::npos) {
    CheckInteger(text);
    CheckReal(text);
  } else {
    int32_t integer;
    double real;
    FUZZ_CHECK(!TextToInteger(text, integer) && !TextToReal(text, real));
  }
  uint8_t bytes[6] = {};
  for (size_t i = 0; i < 6 && i < size; ++i) bytes[i] = data[i];
  CheckBinary(DecodeReal48(bytes), bytes[0], bytes[5] & 0x80);
  CheckBinary(DecodeMbfSingle(bytes), bytes[3], bytes[2] & 0x80);
  return 0;
}
