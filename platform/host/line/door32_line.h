// The line a door32 setting names: DOOR32.SYS found in the node directory
// (or where door32:PATH says), read, and its handle looked at. Read once for
// each COM port; the file does not change while the door runs.
#pragma once

#include <string>

#include "platform/host/settings/plain/line_wiring.h"

struct Door32Line {
  bool named = false;  // the file names a line: wiring holds it
  LineWiring wiring;   // lineStdio or lineFd
  std::string file;    // the file read, or where it was looked for
  std::string kind;    // its lines 1 and 2, as written
  std::string handle;
  std::string reason;  // when not named: the file and why, for the message
  int dosCode = 0;     // and the exit code
  bool read = false;   // bytes holds the file as read, at most 64 KiB, for
  std::string bytes;   // what kelvo --check says of it
};

// The line for COMn's door32 wiring (setting.kind is lineDoor32).
const Door32Line& Door32LineFor(int comIndex, const LineWiring& setting);
