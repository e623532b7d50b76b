// The KELVO_COMn forms: a device path, "stdio", "fd:N", "tcp:HOST:PORT",
// "unix:PATH", "door32" or "door32:PATH"; "telnet:" in front of the socket
// forms and door32, and "utf8:" in front of any form, "telnet:" included.
#include "platform/host/settings/plain/line_wiring.h"

#include "platform/host/settings/plain/decimal_number.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

constexpr std::string_view telnetPrefix = "telnet:";
constexpr std::string_view utf8Prefix = "utf8:";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Decimal digits only, no sign, at most limit.
bool ParseNumber(std::string_view digits, int64_t limit, int64_t& value) {
  return DecimalDigits(digits, value) && value <= limit;
}

LineWiring Invalid(const char* reason) {
  LineWiring wiring;
  wiring.reason = reason;
  return wiring;
}

LineWiring ParseTcp(std::string_view rest) {
  size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos) return Invalid("tcp: needs HOST:PORT");
  std::string_view host = rest.substr(0, colon);
  int64_t port = 0;
  if (!ParseNumber(rest.substr(colon + 1), 65535, port) || port == 0) {
    return Invalid("tcp: port must be a number from 1 to 65535");
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host.empty()) return Invalid("tcp: needs a host before the port");
  LineWiring wiring;
  wiring.kind = lineTcp;
  wiring.host = std::string(host);
  wiring.port = static_cast<uint16_t>(port);
  return wiring;
}

LineWiring ParsePlain(std::string_view text) {
  LineWiring wiring;
  int64_t number = 0;
  if (SameKeyword(text, "stdio")) {
    wiring.kind = lineStdio;
  } else if (SameKeyword(text, "door32")) {
    wiring.kind = lineDoor32;
  } else if (TakeKeyword(text, "door32:")) {
    if (text.empty()) return Invalid("door32: needs the path of DOOR32.SYS or its directory");
    wiring.kind = lineDoor32;
    wiring.path = std::string(text);
  } else if (TakeKeyword(text, "fd:")) {
    if (!ParseNumber(text, 0x7FFFFFFF, number)) return Invalid("fd: needs a descriptor number");
    wiring.kind = lineFd;
    wiring.fd = static_cast<int>(number);
  } else if (TakeKeyword(text, "tcp:")) {
    return ParseTcp(text);
  } else if (TakeKeyword(text, "unix:")) {
    if (text.empty()) return Invalid("unix: needs a socket path");
    wiring.kind = lineUnix;
    wiring.path = std::string(text);
  } else if (text.empty()) {
    return Invalid("no line named");
  } else {
    wiring.kind = lineDevice;
    wiring.path = std::string(text);
  }
  return wiring;
}

}  // namespace

bool SameKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != keyword[i]) return false;
  }
  return true;
}

bool TakeKeyword(std::string_view& text, std::string_view prefix) {
  if (!SameKeyword(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

namespace {

LineWiring ParseTelnetOrPlain(std::string_view text) {
  std::string_view rest = text;
  if (!TakeKeyword(rest, telnetPrefix)) return ParsePlain(text);
  std::string_view utf8After = rest;
  if (TakeKeyword(utf8After, utf8Prefix)) return Invalid("utf8: goes before telnet:");
  LineWiring wiring = ParsePlain(rest);
  if (!TakesTelnet(wiring.kind)) {
    if (wiring.kind != lineInvalid)
      wiring = Invalid("telnet: goes before fd:, tcp:, unix: or door32");
    return wiring;
  }
  wiring.telnet = true;
  return wiring;
}

}  // namespace

LineWiring ParseLineWiring(std::string_view text) {
  std::string_view rest = text;
  bool utf8 = TakeKeyword(rest, utf8Prefix);
  LineWiring wiring = ParseTelnetOrPlain(rest);
  if (wiring.kind != lineInvalid) wiring.utf8 = utf8;
  return wiring;
}

bool TakesTelnet(LineKind kind) {
  return kind == lineFd || kind == lineTcp || kind == lineUnix || kind == lineDoor32;
}

std::string TelnetMarkedText(std::string_view text, const LineWiring& wiring) {
  size_t at = wiring.utf8 ? utf8Prefix.size() : 0;
  return std::string(text.substr(0, at)) + std::string(telnetPrefix) + std::string(text.substr(at));
}

std::string DefaultLineText(int comIndex) {
  return "/dev/ttyS" + std::to_string(comIndex);
}

std::string DescribeWiring(const LineWiring& wiring) {
  if (wiring.utf8) {
    LineWiring form = wiring;
    form.utf8 = false;
    return "UTF-8 on " + DescribeWiring(form);
  }
  std::string telnet = wiring.telnet ? "raw telnet on " : "";
  switch (wiring.kind) {
    case lineDevice:
      return "the device " + SafeExcerpt(wiring.path);
    case lineStdio:
      return telnet + "standard input and output";
    case lineFd:
      return telnet + "descriptor " + std::to_string(wiring.fd);
    case lineTcp:
      return telnet + "a TCP connection to " + SafeExcerpt(wiring.host) + " port " +
             std::to_string(wiring.port);
    case lineUnix:
      return telnet + "a connection to the Unix socket " + SafeExcerpt(wiring.path);
    case lineDoor32:
      return telnet + "the line DOOR32.SYS names";
    case lineInvalid:
      return std::string("no line: ") + wiring.reason;
  }
  return "";
}
