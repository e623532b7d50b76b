// The record of a binary drop file. Every field of the known layouts lies in
// the first 4096 bytes, so a longer file is read that far; a shorter one
// leaves the rest of the buffer cleared, and its missing fields read as 0.
#include "doorkit/setup/drop_record.h"

#include <cstring>

#include "doorkit/setup/drop_file_common.h"
#include "platform/platform.h"

uint8_t recordBuffer[recordBufferSize];

void LoadDropRecord(std::string_view fileName, std::string& switchText) {
  std::string fullName = OpenDropFile(switchText, fileName);
  std::memset(recordBuffer, 0, sizeof recordBuffer);
  DosHandle handle;
  if (int status = DosOpen(fullName, dosReadOnly, handle); status != dosOk) RunTimeError(status);
  size_t got = 0;
  if (int status = DosRead(handle, recordBuffer, sizeof recordBuffer, got); status != dosOk) {
    RunTimeError(status);
  }
  if (int status = DosClose(handle); status != dosOk) RunTimeError(status);
}

uint8_t RecordByte(uint16_t offset) {
  return offset < recordBufferSize ? recordBuffer[offset] : 0;
}

int16_t RecordInt16(uint16_t offset) {
  uint16_t low = RecordByte(offset);
  uint16_t high = RecordByte(static_cast<uint16_t>(offset + 1));
  return static_cast<int16_t>(low | high << 8);
}

std::string RecordText(uint16_t offset, uint8_t length) {
  std::string text;
  for (uint16_t i = 0; i < length; ++i) {
    uint8_t b = RecordByte(static_cast<uint16_t>(offset + i));
    if (b == 0) return text;
    text += static_cast<char>(b);
  }
  size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}
