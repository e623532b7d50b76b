// Number conversions with the rules of the door's numeric fields.
#include "doorkit/convert.h"

#include <cmath>

namespace {

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// The significant digits of a decimal number and the power of ten they stand
// below. Digits past the 19th significant one cannot change a double, and
// taking them in would overflow the mantissa of a long text (inf, and NaN
// once a fraction or a negative exponent divides it): a whole-part digit is
// counted as a power of ten instead, and a fraction digit is dropped.
struct Mantissa {
  uint64_t digits = 0;
  int significant = 0;
  int scale = 0;
};

constexpr int significantMax = 19;

void TakeDigit(Mantissa& m, int digit, bool fraction) {
  if (m.significant < significantMax) {
    m.digits = m.digits * 10 + static_cast<uint64_t>(digit);
    if (m.digits != 0) ++m.significant;
    if (fraction) --m.scale;
  } else if (!fraction) {
    ++m.scale;
  }
}

// Zero is zero at any power (0 times an overflowing power is no number), and
// a negative power divides by an exact power of ten, in steps below 10^-300
// so that a small result is not lost to an infinite divisor.
double ScaledByPowerOfTen(double mantissa, double power) {
  if (mantissa == 0) return 0;
  if (power >= 0) return mantissa * std::pow(10.0, power);
  while (power < -300 && mantissa != 0) {
    mantissa /= 1e300;
    power += 300;
  }
  return mantissa / std::pow(10.0, -power);
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool TextToInteger(std::string_view text, int32_t& value) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = HexDigitValue(text[i]);
    if (digit < 0 || digit >= base) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > 2147483647u) return false;
  }
  value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

bool TextToReal(std::string_view text, double& value) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  Mantissa mantissa;
  auto digits = [&](bool fraction) {
    int count = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
      TakeDigit(mantissa, text[i] - '0', fraction);
    }
    return count;
  };
  if (digits(false) == 0) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits(true) == 0) return false;
  }
  double exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    int expDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) {
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return false;
  double result =
      ScaledByPowerOfTen(static_cast<double>(mantissa.digits), exponent + mantissa.scale);
  value = negative ? -result : result;
  return true;
}
