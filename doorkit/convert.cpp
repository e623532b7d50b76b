// Number conversions with the rules of the door's numeric fields.
#include "doorkit/convert.h"

#include <cmath>

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

}  // namespace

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
  auto digits = [&](double& into, int& count) {
    count = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      into = into * 10 + (text[i++] - '0');
      ++count;
    }
  };
  double mantissa = 0;
  int whole = 0;
  digits(mantissa, whole);
  if (whole == 0) return false;
  int fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits(mantissa, fractionDigits);
    if (fractionDigits == 0) return false;
  }
  double exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    int expDigits = 0;
    digits(exponent, expDigits);
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return false;
  // Zero is zero at any exponent (0 times an overflowing power is no number),
  // and a negative power divides by an exact power of ten.
  double scale = exponent - fractionDigits;
  double result = mantissa == 0 ? 0
                  : scale < 0   ? mantissa / std::pow(10.0, -scale)
                                : mantissa * std::pow(10.0, scale);
  value = negative ? -result : result;
  return true;
}
