// What a KELVO_COMn setting says is behind a COM port: the cable from the
// emulated PC to the caller. Parsed once into a plain record; the line itself
// is opened only when the driver opens the port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum LineKind : uint8_t {
  lineDevice,   // a serial port or a pty, by path
  lineStdio,    // standard input and standard output
  lineFd,       // a descriptor inherited open, used both ways
  lineTcp,      // a TCP listener the board set up, HOST:PORT
  lineUnix,     // a Unix-socket listener, by path
  lineDoor32,   // the line DOOR32.SYS names; path: that file or its directory, empty: here
  lineInvalid,  // the setting names no line; reason says why
};

struct LineWiring {
  LineKind kind = lineInvalid;
  bool telnet = false;      // a raw telnet connection: commands filtered, 0xFF doubled
  bool utf8 = false;        // the caller's terminal takes UTF-8 and may have a light background
  std::string path;         // lineDevice, lineUnix, lineDoor32
  std::string host;         // lineTcp, without brackets around an IPv6 address
  uint16_t port = 0;        // lineTcp
  int fd = -1;              // lineFd
  const char* reason = "";  // lineInvalid
};

// The setting's text as the sysop wrote it. The keywords (stdio, fd:, tcp:,
// unix:, telnet:, door32) match in any case; a path is taken as written.
LineWiring ParseLineWiring(std::string_view text);

// The forms "telnet:" may mark: fd:, tcp:, unix: and door32.
bool TakesTelnet(LineKind kind);

// The setting's text with "telnet:" where it marks the line as a telnet
// connection: after "utf8:". Only for the forms that take it (fd:, tcp:,
// unix:, door32).
std::string TelnetMarkedText(std::string_view text, const LineWiring& wiring);

// text begins with prefix, but for case: then text loses it.
bool TakeKeyword(std::string_view& text, std::string_view prefix);
bool SameKeyword(std::string_view text, std::string_view keyword);

// COMn with no setting is the PC's own port: /dev/ttyS0 for COM1 and so on.
std::string DefaultLineText(int comIndex);

// Where the wiring goes, as kelvo --check says it: "descriptor 5".
std::string DescribeWiring(const LineWiring& wiring);
