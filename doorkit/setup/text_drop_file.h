// The line-oriented drop files: one reader driven by a descriptor of which
// line holds which value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TextDropFormat {
  uint8_t readName;       // the caller's name is on nameLine
  uint8_t readTime;       // the time left is on timeLine
  uint8_t readScreen;     // the screen length is on screenLine
  uint8_t timeInMinutes;  // the time line counts minutes, else seconds
  uint8_t nameLine;       // line numbers from 1
  uint8_t timeLine;
  uint8_t screenLine;
  uint8_t portLine;
  uint8_t portPos;      // position of the port character in portLine, from 1
  uint8_t nameVariant;  // 0: none; 1 to 6: the format's extra step
};

// Fills the caller's fields of doorSession from fileName, in the directory
// that follows the switch letter in switchText (the current one when none).
void ReadTextDropFile(std::string_view fileName, const TextDropFormat& format,
                      std::string& switchText);

// The format's extra step: its identification texts and local caller test.
void RunNameVariant(uint8_t nameVariant);

// Line n (1 to 255) of the drop file being read, cut to 255 characters;
// empty beyond the end of the file.
std::string ReadDropLine(uint8_t n);
