// The fixed binary layout (/1 PCBoard.Sys, /7 Auntie.Sys): a name, the
// seconds left and a local mark, and no port: a remote caller needs /C or /I.
#include "doorkit/session.h"
#include "doorkit/setup/binary_drop_file.h"
#include "doorkit/setup/binary_numbers.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/drop_record.h"
#include "doorkit/util.h"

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
