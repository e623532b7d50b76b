// The descriptor-driven binary drop-file reader: the PCBoard and the
// LastUser layouts.
#include "doorkit/setup/binary_drop_file.h"

#include "doorkit/session.h"
#include "doorkit/setup/binary_numbers.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/drop_record.h"
#include "doorkit/util.h"

namespace {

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
