// A line's end, at every end of the program: what is queued written while
// the line still takes it, a telnet client given back its options, inherited
// descriptors left as they were found, and an unmarked telnet line named on
// the console for the sysop to mark.
#include <fcntl.h>

#include <string>

#include "platform/host/console/host_console.h"
#include "platform/host/line/host_line.h"
#include "platform/host/line/line_record.h"
#include "platform/host/line/socket_line.h"
#include "platform/host/settings/console_path.h"
#include "platform/host/settings/host_settings.h"

namespace host_line {
namespace {

bool linesEnded = false;

// The descriptors stay open until the program's end closes them, after the
// terminals' modes are put back through them. A telnet client is first given
// back the options the door's own requests changed. A connection the door opened
// then ends in order: what the caller sent and the door did not take is read
// away first, or the close would reset the connection and lose the last bytes.
void EndLine(HostLine& line) {
  if (!line.connected) return;
  if (LineUsable(line)) {
    LineEndNegotiation(line.codec);
    LineSendAnswers(line, WriteQueuedNow);
  }
  WriteQueuedWithin(line, endWaitMs);
  if (line.in.sharedFlags >= 0) fcntl(line.in.fd, F_SETFL, line.in.sharedFlags);
  if (line.out.sharedFlags >= 0) fcntl(line.out.fd, F_SETFL, line.out.sharedFlags);
  if (line.ownConnection && line.in.fd >= 0) SocketDiscardInput(line.in.fd);
}

}  // namespace

}  // namespace host_line

using namespace host_line;

void HostLinesNoteTelnet() {
  const HostSettings& settings = ReadHostSettings();
  for (HostLine& line : lines) {
    if (!line.telnetFound) continue;
    line.telnetFound = false;  // said once, whatever end comes after this one
    HostConsoleOpenWhenUsed();
    HostConsoleNote(TelnetFoundNote(settings, line.comIndex));
  }
}

void HostLinesEnd() {
  if (linesEnded) return;
  linesEnded = true;
  for (HostLine& line : lines) EndLine(line);
}
