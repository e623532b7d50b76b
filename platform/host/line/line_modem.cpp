// A line's modem: DTR and RTS set on a serial port, and read back with the
// carrier and CTS; where there is no modem, DTR held down ends the connection
// the door opened and asks the board to hang up, and the carrier is the
// other side still being there.
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/host/line/host_line.h"
#include "platform/host/line/line_record.h"
#include "platform/host/line/socket_line.h"
#include "platform/host/line/tty_line.h"
#include "platform/host/settings/host_settings.h"

namespace host_line {
namespace {

bool hangUpSignalled = false;

// DTR held down where there is no modem: a connection the door opened is
// closed, and the board is asked to hang up through the hang-up file. An
// inherited socket stays open: the board still owns its caller.
void HangUpLine(HostLine& line) {
  WriteQueuedWithin(line, endWaitMs);
  if (line.ownConnection && line.in.fd >= 0) {
    SocketDiscardInput(line.in.fd);
    close(line.in.fd);
    line.in.fd = line.out.fd = -1;
  }
  const std::string& hangupFile = ReadHostSettings().hangupFile;
  if (!hangupFile.empty()) CreateHangupFile(hangupFile);
  line.hungUp = true;
  NoteSomethingNew(idleWatch);
}

}  // namespace

void SetModemControl(HostLine& line, uint8_t mcr) {
  if (!line.connected) return;
  ModemControlChange change = ModemControlWritten(line.modem, mcr);
  if (!change.setLines) return;
  if (line.serialPort) {
    if (change.dtrDropped) WriteQueuedWithin(line, endWaitMs);
    TtySetModemControl(line.in.fd, change.dtr, change.rts);
  } else if (change.dtrDropped && LineUsable(line)) {
    HangUpLine(line);
  }
}

bool Carrier(const HostLine& line) {
  if (!line.connected || line.gone || line.hungUp || hangUpSignalled) return false;
  return !line.serialPort || (TtyModemStatus(line.in.fd) & TIOCM_CD) != 0;
}

bool LineClearToSend(const HostLine& line) {
  if (!line.serialPort || !LineUsable(line)) return true;
  return (TtyModemStatus(line.in.fd) & TIOCM_CTS) != 0;
}

}  // namespace host_line

using namespace host_line;

bool HostLinesModemWatched() {
  for (const HostLine& line : lines) {
    if (LineUsable(line) && line.serialPort) return true;
  }
  return false;
}

void HostLinesHangUpSignalled() {
  hangUpSignalled = true;
  NoteSomethingNew(idleWatch);
}
