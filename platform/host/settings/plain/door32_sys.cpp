// DOOR32.SYS's first three lines read as the boards write them, and the rules
// that turn its kind and handle into a line or a problem naming the line.
#include "platform/host/settings/plain/door32_sys.h"

#include <cstdint>

#include "platform/host/settings/plain/decimal_number.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
constexpr int kindLine = 1;
constexpr int handleLine = 2;
constexpr int baudLine = 3;

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// A whole decimal number, a sign allowed; false for anything else.
bool WholeNumber(const std::string& text, int64_t& value) {
  bool sign = text[0] == '-' || text[0] == '+';
  if (!DecimalDigits(std::string_view(text).substr(sign ? 1 : 0), value)) return false;
  if (text[0] == '-') value = -value;
  return true;
}

bool Fail(Door32Problem& problem, int line, const std::string& value, const std::string& reason) {
  problem = {line, value, reason};
  return false;
}

}  // namespace

const char* const door32KindReason = "is no kind of line (0 local, 1 serial, 2 telnet)";

Door32Sys ReadDoor32Text(std::string_view text) {
  if (text.substr(0, utf8Bom.size()) == utf8Bom) text.remove_prefix(utf8Bom.size());
  text = text.substr(0, text.find('\x1A'));
  Door32Sys file;
  std::string* target[] = {&file.kindText, &file.handleText, &file.baudText};
  while (!text.empty() && file.lines < baudLine) {
    size_t end = text.find_first_of("\r\n");
    *target[file.lines++] = Trimmed(text.substr(0, end));
    if (end == std::string_view::npos) break;
    size_t next = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    text.remove_prefix(next);
  }
  return file;
}

int Door32Kind(const Door32Sys& file) {
  int64_t kind = -1;
  if (file.lines < kindLine || !WholeNumber(file.kindText, kind) || kind < 0 || kind > 2) return -1;
  return static_cast<int>(kind);
}

int Door32HandleNumber(const Door32Sys& file) {
  int64_t number = -1;
  if (file.lines < handleLine || !WholeNumber(file.handleText, number)) return -1;
  return number >= 0 && number <= INT32_MAX ? static_cast<int>(number) : -1;
}

bool Door32Wiring(const Door32Sys& file, const Door32Handle& handle, bool telnet,
                  LineWiring& wiring, Door32Problem& problem) {
  int kind = Door32Kind(file);
  if (kind < 0) {
    return Fail(problem, kindLine, file.kindText, door32KindReason);
  }
  wiring = LineWiring{};
  wiring.telnet = telnet;
  int64_t number = -1;
  bool numbered = file.lines >= handleLine && WholeNumber(file.handleText, number);
  if (kind == 0 || (numbered && (number == 0 || number == 1))) {
    wiring.kind = lineStdio;
    return true;
  }
  std::string kindName = kind == 1 ? "1 (serial)" : "2 (a telnet socket)";
  if (!numbered) {
    return Fail(problem, handleLine, file.handleText,
                "is no descriptor number, and line 1 says " + kindName);
  }
  if (number < 0 || number > INT32_MAX) {
    return Fail(problem, handleLine, file.handleText,
                "is no descriptor, and line 1 says " + kindName);
  }
  if (!handle.open) {
    return Fail(problem, handleLine, file.handleText, "is not an open descriptor");
  }
  if (kind == 2 && !handle.socket) {
    return Fail(problem, handleLine, file.handleText,
                "is not a socket, and line 1 says 2 (a telnet socket)");
  }
  wiring.kind = lineFd;
  wiring.fd = static_cast<int>(number);
  return true;
}

std::string Door32ProblemText(const Door32Problem& problem) {
  std::string value =
      problem.value.empty() ? "(empty)" : SafeExcerpt(problem.value, excerptMaxChars);
  return "line " + std::to_string(problem.line) + ": " + value + " " + problem.reason;
}
