// The floating values of the binary drop files, decoded exactly.
#pragma once

#include <cstdint>

// The 6-byte real: byte 0 the exponent with bias 129 (0: the value 0), bytes
// 1 to 5 the mantissa below an implied leading 1, least significant first,
// the top bit of byte 5 the sign.
double DecodeReal48(const uint8_t bytes[6]);

// The 4-byte Microsoft Binary Format single: bytes 0 to 2 the mantissa,
// least significant first, the top bit of byte 2 the sign and the place of
// the implied leading 1; byte 3 the exponent (0: the value 0).
double DecodeMbfSingle(const uint8_t bytes[4]);
