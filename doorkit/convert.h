// Number conversions of the kit and the announcer, with the rules of the
// door's numeric fields.
#pragma once

#include <cstdint>
#include <string_view>

// 0 to 15 for "0" to "9", "A" to "F" in either case; -1 otherwise.
int HexDigitValue(char c);

// A signed 32-bit integer: leading blanks are skipped, an optional "+" or "-"
// may follow, then decimal digits, or "$" and hexadecimal digits (either
// case). Fails on an empty or all-blank text, on any other character (a
// trailing blank included), and when the magnitude exceeds 2147483647.
bool TextToInteger(std::string_view text, int32_t& value);

// A decimal floating value: leading blanks, an optional sign, digits, an
// optional fraction ("." and digits) and an optional exponent ("E" or "e",
// an optional sign and digits). Fails on anything else.
bool TextToReal(std::string_view text, double& value);
