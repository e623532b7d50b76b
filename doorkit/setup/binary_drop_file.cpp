// The binary drop files: the descriptor-driven reader of the PCBoard and the
// LastUser layouts, the fixed layout, the record they are read into and the
// floating values they hold.
#include "doorkit/setup/binary_drop_file.h"

#include <cmath>
#include <cstring>

#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/util.h"
#include "platform/platform.h"

namespace {

// ---------------------------------------------------------------- the record
// Every field of the known layouts lies in the first 4096 bytes, so a longer
// file is read that far; a shorter one leaves the rest of the buffer cleared,
// and its missing fields read as 0.
constexpr size_t recordBufferSize = 4096;
uint8_t recordBuffer[recordBufferSize];

// Opens fileName as every drop-file reader does and reads it into
// recordBuffer.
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

// Little-endian.
int16_t RecordInt16(uint16_t offset) {
  uint16_t low = RecordByte(offset);
  uint16_t high = RecordByte(static_cast<uint16_t>(offset + 1));
  return static_cast<int16_t>(low | high << 8);
}

// A name or detail field: up to its first NUL, else without trailing spaces.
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

// ---------------------------------------------------------------- the layouts
constexpr uint16_t detailOffset = 0;
constexpr uint8_t detailLength = 36;

void TakeName(const BinaryDropFormat& format) {
  if (!format.readName) {
    doorSession.userNameKnown = 0;
    return;
  }
  if (doorSession.nameGiven) return;  // an earlier /N keeps its name
  doorSession.userName = Cut(RecordText(format.nameOffset, format.nameLength), userTextMax);
  doorSession.userNameKnown = 1;
}

void TakeTime(const BinaryDropFormat& format) {
  if (!format.readTime) {
    doorSession.timeLimitActive = 0;
    return;
  }
  if (format.timeIsWord) {
    TakeMinutesLeft(RecordInt16(format.timeOffset));
    return;
  }
  uint8_t real[6];
  for (uint16_t i = 0; i < 6; ++i)
    real[i] = RecordByte(static_cast<uint16_t>(format.timeOffset + i));
  TakeMinutesLeft(WholeMinutes(DecodeReal48(real) / 60.0));
}

// The LastUser layout stores the length minus 2; the sum wraps as a byte.
void TakeScreen(const BinaryDropFormat& format) {
  if (!format.readScreen) return;
  uint8_t lines = RecordByte(format.screenOffset);
  if (format.layoutKind == layoutLastUser) lines = static_cast<uint8_t>(lines + 2);
  doorSession.screenLines = lines > 24 ? static_cast<uint8_t>(lines - 1) : lines;
}

// A port index above 3 names no COM port: like any other unknown port
// indication it changes nothing, and the session stays local.
void TakeLastUserPort(const BinaryDropFormat& format) {
  if (RecordByte(format.localOffset) == 0) {
    doorSession.localDetected = 1;
    return;
  }
  uint8_t index = RecordByte(format.portOffset);
  if (index <= 3) TakePortNumber(static_cast<uint8_t>(index + 1));
}

void TakePcBoardPort(const BinaryDropFormat& format) {
  uint8_t c = RecordByte(format.portOffset);
  if (c == 0 || c == '0' || c == 'L') doorSession.localDetected = 1;
  if (c >= 1 && c <= 4) TakePortNumber(c);
  if (c >= '1' && c <= '4') TakePortNumber(static_cast<uint8_t>(c - '0'));
}

// The second identification text; it stands in for a missing name.
void TakeRecordDetail() {
  doorSession.userDetail = RecordText(detailOffset, detailLength);
  if (doorSession.userDetail.empty()) return;
  if (doorSession.userName.empty()) {
    doorSession.userName = doorSession.userDetail;
  } else {
    doorSession.userDetailKnown = 1;
  }
}

}  // namespace

void ReadBinaryDropFile(std::string_view fileName, const BinaryDropFormat& format,
                        std::string& switchText) {
  LoadDropRecord(fileName, switchText);
  TakeName(format);
  TakeTime(format);
  TakeScreen(format);
  if (!PortSwitchGiven()) {
    if (format.layoutKind == layoutLastUser) {
      TakeLastUserPort(format);
    } else {
      TakePcBoardPort(format);
    }
  }
  if (format.layoutKind == layoutLastUser) TakeRecordDetail();
}

// ---------------------------------------------------------------- the fixed layout
// /1 PCBoard.Sys, /7 Auntie.Sys: a name, the seconds left and a local mark,
// and no port: a remote caller needs /C or /I.
namespace {

constexpr uint16_t localOffset = 10;
constexpr uint16_t nameOffset = 14;
constexpr uint8_t nameLength = 25;
constexpr uint16_t secondsOffset = 76;

}  // namespace

void ReadFixedDropFile(std::string_view fileName, std::string& switchText) {
  LoadDropRecord(fileName, switchText);
  doorSession.userName = RecordText(nameOffset, nameLength);
  doorSession.userNameKnown = 1;
  uint8_t seconds[4];
  for (uint16_t i = 0; i < 4; ++i)
    seconds[i] = RecordByte(static_cast<uint16_t>(secondsOffset + i));
  TakeMinutesLeft(WholeMinutes(DecodeMbfSingle(seconds) / 60.0));
  if (!PortSwitchGiven() && RecordByte(localOffset) == 'L') doorSession.localDetected = 1;
}

// ---------------------------------------------------------------- the numbers
// Both mantissas fit a double exactly, so each value is one exact scaling by
// a power of two.
double DecodeReal48(const uint8_t bytes[6]) {
  if (bytes[0] == 0) return 0;
  uint64_t mantissa = uint64_t{1} << 39 | static_cast<uint64_t>(bytes[5] & 0x7F) << 32;
  for (int i = 4; i >= 1; --i) mantissa |= static_cast<uint64_t>(bytes[i]) << (8 * (i - 1));
  double value = std::ldexp(static_cast<double>(mantissa), bytes[0] - 129 - 39);
  return bytes[5] & 0x80 ? -value : value;
}

double DecodeMbfSingle(const uint8_t bytes[4]) {
  if (bytes[3] == 0) return 0;
  uint32_t mantissa = static_cast<uint32_t>(bytes[2] | 0x80) << 16 |
                      static_cast<uint32_t>(bytes[1]) << 8 | bytes[0];
  double value = std::ldexp(static_cast<double>(mantissa), bytes[3] - 152);
  return bytes[2] & 0x80 ? -value : value;
}
