// The binary drop files: a record read whole, its fields at fixed offsets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct BinaryDropFormat {
  uint8_t readName;    // the layout holds the caller's name
  uint8_t readTime;    // the layout holds the time left
  uint8_t readScreen;  // the layout holds the screen length
  uint8_t timeIsWord;  // minutes as a signed 16-bit count, else 6-byte real seconds
  uint16_t nameOffset;
  uint8_t nameLength;  // at most 39
  uint16_t timeOffset;
  uint16_t screenOffset;
  uint16_t portOffset;
  uint16_t localOffset;  // the LastUser layout's local test
  uint8_t layoutKind;    // 0: PCBoard rules; 1: LastUser rules
};

constexpr uint8_t layoutPcBoard = 0;
constexpr uint8_t layoutLastUser = 1;

// Fill the caller's fields of doorSession from fileName, in the directory that
// follows the switch letter in switchText (the current one when none).
void ReadBinaryDropFile(std::string_view fileName, const BinaryDropFormat& format,
                        std::string& switchText);
void ReadFixedDropFile(std::string_view fileName, std::string& switchText);
