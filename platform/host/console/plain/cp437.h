// The PC's character set, code page 437, against Unicode: what a byte the
// door writes looks like on a UTF-8 terminal, and which PC character a key
// typed there stands for.
#pragma once

#include <cstdint>
#include <string>

// The Unicode form of a PC character; 00h-7Fh are ASCII and stay as they are.
uint32_t Cp437ToUnicode(uint8_t character);

// The PC character shown as code point; false when CP437 has none. ASCII
// maps to itself.
bool UnicodeToCp437(uint32_t codePoint, uint8_t& character);

// Appends code point (at most 10FFFFh) to text in UTF-8.
void AppendUtf8(std::string& text, uint32_t codePoint);
