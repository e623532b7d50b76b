// The record of a binary drop file: its first 4096 bytes, read whole, and
// its fields by byte offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t recordBufferSize = 4096;
extern uint8_t recordBuffer[recordBufferSize];

// Opens fileName as every drop-file reader does and reads it into
// recordBuffer; bytes beyond the file's end read as 0.
void LoadDropRecord(std::string_view fileName, std::string& switchText);

uint8_t RecordByte(uint16_t offset);
int16_t RecordInt16(uint16_t offset);  // little-endian
// A name or detail field: up to its first NUL, else without trailing spaces.
std::string RecordText(uint16_t offset, uint8_t length);
