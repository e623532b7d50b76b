// A Windows line as the far side of an emulated 8250, as on the Linux host:
// the modem, the UART's view of the line and the line's end. On a COM port
// whose modem status can be read, DTR and RTS are the UART's and the
// carrier and CTS are the modem's; elsewhere (a socket, standard I/O, a
// port that gives no modem status, as wine's on a pty) the carrier is the
// caller still being there, CTS is always up, and DTR held down asks the
// board to hang up.
#include "platform/win/line/win_line.h"

#include <winsock2.h>

#include "platform/chips/uart_8250.h"
#include "platform/host/line/plain/line_codec.h"
#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/win/console/win_console.h"
#include "platform/win/line/win_line_record.h"
#include "platform/win/settings/win_settings.h"

namespace win_line {
namespace {

bool winsockStarted = false;
bool linesEnded = false;

bool ModemLines(const WinLine& line) {
  return line.serial && line.port.modemLines;
}

// DTR held down where there is no modem: a connection the door opened is
// closed; the board's own socket or port stays open, for the board owns its
// caller. Either way the board is asked to hang up through the hang-up file.
void HangUpLine(WinLine& line) {
  WriteQueuedWithin(line, endWaitMs);
  if (line.ownConnection) {
    WSAEventSelect(line.socket, nullptr, 0);
    CloseOwnConnection(line);
  }
  const std::string& hangupFile = WinSettings().hangupFile;
  if (!hangupFile.empty()) CreateHangupFile(hangupFile);
  line.hungUp = true;
  NoteSomethingNew(idleWatch);
}

void SetModemControl(WinLine& line, uint8_t mcr) {
  if (!line.connected) return;
  ModemControlChange change = ModemControlWritten(line.modem, mcr);
  if (!change.setLines) return;
  if (ModemLines(line)) {
    if (change.dtrDropped) WriteQueuedWithin(line, endWaitMs);
    WinComSetModemLines(line.port, change.dtr, change.rts);
  } else if (change.dtrDropped && LineUsable(line)) {
    HangUpLine(line);
  }
}

bool Carrier(const WinLine& line) {
  if (!LineUsable(line)) return false;
  return !ModemLines(line) || (WinComModemStatus(line.port) & MS_RLSD_ON) != 0;
}

bool ClearToSend(const WinLine& line) {
  if (!ModemLines(line) || !LineUsable(line)) return true;
  return (WinComModemStatus(line.port) & MS_CTS_ON) != 0;
}

class WinSerialLine : public pc::SerialLine {
 public:
  explicit WinSerialLine(WinLine& line) : line_(line) {}
  void Connect() override { ConnectLine(line_); }
  int ReceiveByte() override { return LineTakeReceived(line_); }
  bool CanTransmit() override { return LineTransmitterEmpty(line_, WriteQueuedNow); }
  void Transmit(uint8_t byte) override { LineQueueByte(line_, byte, WriteQueuedNow); }
  bool CarrierDetect() override { return Carrier(line_); }
  bool ClearToSend() override { return win_line::ClearToSend(line_); }
  void ModemControl(uint8_t mcr) override { SetModemControl(line_, mcr); }

 private:
  WinLine& line_;
};

WinSerialLine comLines[comPortCount] = {WinSerialLine(lines[0]), WinSerialLine(lines[1]),
                                        WinSerialLine(lines[2]), WinSerialLine(lines[3])};

// A telnet client gets back what the door's requests changed, and what is
// queued goes while the line takes it. A COM port gets the board's settings
// back; the socket goes back to the board blocking, as it came: under wine
// the door's duplicate shares the board's non-blocking flag.
void EndLine(WinLine& line) {
  if (!line.connected) return;
  if (LineUsable(line)) {
    LineEndNegotiation(line.codec);
    LineSendAnswers(line, WriteQueuedNow);
  }
  WriteQueuedWithin(line, endWaitMs);
  if (line.serial) return WinComEnd(line.port);
  if (line.stdio || line.socket == INVALID_SOCKET) return;
  WSAEventSelect(line.socket, nullptr, 0);
  if (line.ownConnection) return CloseOwnConnection(line);
  u_long blocking = 0;
  ioctlsocket(line.socket, FIONBIO, &blocking);
  closesocket(line.socket);
  line.socket = INVALID_SOCKET;
}

}  // namespace
}  // namespace win_line

using namespace win_line;

void WinLinesStart() {
  WSADATA data;
  winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  const HostSettings& settings = WinSettings();
  if (settings.hangupFileGiven && settings.hangupFile.empty()) {
    WinReportSettingFailure(SettingText(settingHangupFile, "") + ": " + emptySettingReason);
    MachineExit(dosPathNotFound);
  }
  for (int com = 0; com < comPortCount; ++com) {
    lines[com].comIndex = com;
    pc::AttachLine(com, &comLines[com]);
  }
}

void WinLinesNoteTelnet() {
  const HostSettings& settings = WinSettings();
  for (WinLine& line : lines) {
    if (!line.telnetFound) continue;
    line.telnetFound = false;  // said once, whatever end comes after this one
    WinConsoleOpenWhenUsed();
    WinConsoleNote(TelnetFoundNote(settings, line.comIndex));
  }
}

void WinLinesEnd() {
  if (linesEnded) return;
  linesEnded = true;
  for (WinLine& line : lines) EndLine(line);
  if (winsockStarted) WSACleanup();
}
