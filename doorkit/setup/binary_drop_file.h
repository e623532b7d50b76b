// The binary drop files: a record read whole, its fields at fixed offsets,
// and the floating values they hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which rules the record's port, screen length and second text follow.
enum BinaryLayout : uint8_t { layoutPcBoard, layoutLastUser };

struct BinaryDropFormat {
  bool readName = false;    // the layout holds the caller's name
  bool readTime = false;    // the layout holds the time left
  bool readScreen = false;  // the layout holds the screen length
  bool timeIsWord = false;  // minutes as a signed 16-bit count, else 6-byte real seconds
  uint16_t nameOffset = 0;
  uint8_t nameLength = 0;  // at most 39
  uint16_t timeOffset = 0;
  uint16_t screenOffset = 0;
  uint16_t portOffset = 0;
  uint16_t localOffset = 0;  // the LastUser layout's local test
  BinaryLayout layoutKind = layoutPcBoard;
};

// Fill the caller's fields of doorSession from fileName, in the directory that
// follows the switch letter in switchText (the current one when none).
void ReadBinaryDropFile(std::string_view fileName, const BinaryDropFormat& format,
                        std::string& switchText);
void ReadFixedDropFile(std::string_view fileName, std::string& switchText);

// The 6-byte real: byte 0 the exponent with bias 129 (0: the value 0), bytes
// 1 to 5 the mantissa below an implied leading 1, least significant first,
// the top bit of byte 5 the sign.
double DecodeReal48(const uint8_t bytes[6]);

// The 4-byte Microsoft Binary Format single: bytes 0 to 2 the mantissa,
// least significant first, the top bit of byte 2 the sign and the place of
// the implied leading 1; byte 3 the exponent (0: the value 0).
double DecodeMbfSingle(const uint8_t bytes[4]);
