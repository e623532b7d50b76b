// The line-oriented drop files: one reader driven by a descriptor of which
// line holds which value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A format's extra step after the common fields, numbered as the formats
// have always numbered it.
enum NameVariant : uint8_t {
  nameVariantNone = 0,
  nameVariantDorInfo = 1,   // the last name from line 8
  nameVariantChain = 2,     // the user number and the alias; line 15's local flag
  nameVariantCallInfo = 3,  // "LOCAL" on line 28
  nameVariantJumper = 4,    // the last name from line 6, the detail from line 3
  nameVariantInfo = 5,      // "LOCAL" on line 2
  nameVariantSfDoors = 6,   // the user number; line 5's local flag
};

struct TextDropFormat {
  bool readName = false;       // the caller's name is on nameLine
  bool readTime = false;       // the time left is on timeLine
  bool readScreen = false;     // the screen length is on screenLine
  bool timeInMinutes = false;  // the time line counts minutes, else seconds
  uint8_t nameLine = 0;        // line numbers from 1
  uint8_t timeLine = 0;
  uint8_t screenLine = 0;
  uint8_t portLine = 0;
  uint8_t portPos = 0;  // position of the port character in portLine, from 1
  NameVariant nameVariant = nameVariantNone;
};

// Fills the caller's fields of doorSession from fileName, in the directory
// that follows the switch letter in switchText (the current one when none).
void ReadTextDropFile(std::string_view fileName, const TextDropFormat& format,
                      std::string& switchText);

// Line n (1 to 255) of the drop file being read, cut to 255 characters;
// empty beyond the end of the file.
std::string ReadDropLine(uint8_t n);
