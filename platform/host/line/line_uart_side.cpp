// The UART's view of a host line: the far side of each emulated 8250
// (pc::SerialLine) as the board sees it, a byte queued for THR or taken for
// RBR, the transmitter empty or not; and COM1 to COM4 wired to their lines.

#include "platform/host/line/host_line.h"
#include "platform/host/line/line_record.h"
#include "platform/host/settings/console_path.h"
#include "platform/host/settings/host_settings.h"
#include "platform/machine.h"
#include "platform/pc/board.h"

namespace host_line {
namespace {

class HostSerialLine : public pc::SerialLine {
 public:
  explicit HostSerialLine(HostLine& line) : line_(line) {}
  void Connect() override { ConnectLine(line_); }
  int ReceiveByte() override { return LineTakeReceived(line_); }
  bool CanTransmit() override { return LineTransmitterEmpty(line_, WriteQueuedNow); }
  void Transmit(uint8_t byte) override { LineQueueByte(line_, byte, WriteQueuedNow); }
  bool CarrierDetect() override { return Carrier(line_); }
  bool ClearToSend() override { return LineClearToSend(line_); }
  void ModemControl(uint8_t mcr) override { SetModemControl(line_, mcr); }

 private:
  HostLine& line_;
};

HostSerialLine comLines[comPortCount] = {HostSerialLine(lines[0]), HostSerialLine(lines[1]),
                                         HostSerialLine(lines[2]), HostSerialLine(lines[3])};

}  // namespace

}  // namespace host_line

using namespace host_line;

void HostLinesStart() {
  const HostSettings& settings = ReadHostSettings();
  if (settings.hangupFileGiven && settings.hangupFile.empty()) {
    HostReportSettingFailure(SettingText(settingHangupFile, "") + ": " + emptySettingReason);
    MachineExit(dosPathNotFound);
  }
  for (int com = 0; com < comPortCount; ++com) {
    lines[com].comIndex = com;
    pc::AttachLine(com, &comLines[com]);
  }
}

bool HostLinesOpen() {
  for (const HostLine& line : lines) {
    if (line.connected) return true;
  }
  return false;
}
