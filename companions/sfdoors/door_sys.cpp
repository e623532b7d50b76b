// DOOR.SYS as boards write it: the lines that SFDoors.Dat needs, checked.
#include "companions/sfdoors/door_sys.h"

#include <cstddef>
#include <iterator>

#include "platform/host/settings/plain/quoted_text.h"

namespace {

enum class FieldKind { port, baud, name, minutes, userNumber };

struct DoorSysField {
  int line;  // from 1, as in the format's description
  FieldKind kind;
  const char* what;
};

// In the order of the file, so that the first bad line is the one reported.
// Lines 1 and 2 come first: a local caller's baud is not read at all.
constexpr DoorSysField doorSysFieldTable[] = {
    {1, FieldKind::port, "port"},
    {2, FieldKind::baud, "baud"},
    {10, FieldKind::name, "caller's name"},
    {19, FieldKind::minutes, "minutes left"},
    {26, FieldKind::userNumber, "user number"},
};
static_assert(std::size(doorSysFieldTable) == 5);

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char ctrlZ = '\x1A';

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string WithoutLeadingZeros(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// "COM0:" to "COM4:", any case, the colon optional (WWIV writes "COM1").
// -1 when the text is no COM port at all, else the port's number.
int PortNumber(const std::string& text) {
  if (text.size() < 4) return -1;
  for (size_t i = 0; i < 3; ++i) {
    if ((text[i] & ~0x20) != "COM"[i]) return -1;
  }
  std::string digits = text.substr(3);
  if (!digits.empty() && digits.back() == ':') digits.pop_back();
  if (!AllDigits(digits) || digits.size() > 3) return -1;
  return std::stoi(digits);
}

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Checks one field's line and stores it in caller; false with the reason.
bool ReadField(const DoorSysField& field, const std::string& line, DoorSysCaller& caller,
               std::string& reason) {
  std::string value = Trimmed(line);
  switch (field.kind) {
    case FieldKind::port: {
      int port = PortNumber(value);
      if (port < 0 || port > 4) {
        reason = "port " + QuotedExcerpt(line) + " is not COM0: to COM4:";
        return false;
      }
      caller.port = port;
      return true;
    }
    case FieldKind::baud:
      if (caller.port == 0) {
        caller.baud = "0";
        return true;
      }
      if (!AllDigits(value)) {
        reason = "baud " + QuotedExcerpt(line) + " is not a number";
        return false;
      }
      caller.baud = WithoutLeadingZeros(value);
      // The door takes a baud that begins with 0 for a local caller.
      if (caller.baud == "0") {
        reason = "baud 0 on COM" + std::to_string(caller.port) +
                 ": would make the door take the caller for local";
        return false;
      }
      return true;
    case FieldKind::name:
      if (value.empty()) {
        reason = "the caller's name is empty";
        return false;
      }
      caller.userName = line;
      return true;
    case FieldKind::minutes:
      if (!AllDigits(!value.empty() && value[0] == '-' ? std::string_view(value).substr(1)
                                                       : std::string_view(value))) {
        reason = "minutes left " + QuotedExcerpt(line) + " is not a number";
        return false;
      }
      caller.minutesLeft = value;
      return true;
    case FieldKind::userNumber:
      if (!AllDigits(value)) {
        reason = "user number " + QuotedExcerpt(line) + " is not a number";
        return false;
      }
      caller.userNumber = value;
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitDosLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun that no line end closed yet
  for (size_t i = 0; i < text.size() && text[i] != ctrlZ; ++i) {
    char c = text[i];
    if (c == CR || c == LF) {
      if (c == CR && i + 1 < text.size() && text[i + 1] == LF) ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    line += c;
    pending = true;
  }
  if (pending) lines.push_back(line);
  return lines;
}

bool ReadDoorSys(const std::vector<std::string>& lines, DoorSysCaller& caller,
                 DoorSysProblem& problem) {
  caller = DoorSysCaller{};
  for (const DoorSysField& field : doorSysFieldTable) {
    problem.line = field.line;
    if (static_cast<size_t>(field.line) > lines.size()) {
      problem.reason = std::string(field.what) + " missing: the file ends after line " +
                       std::to_string(lines.size());
      return false;
    }
    if (!ReadField(field, lines[field.line - 1], caller, problem.reason)) return false;
  }
  problem = DoorSysProblem{};
  return true;
}

bool ReadDoorSysText(std::string_view text, DoorSysCaller& caller, DoorSysProblem& problem) {
  if (text.starts_with(utf8ByteOrderMark)) text.remove_prefix(utf8ByteOrderMark.size());
  return ReadDoorSys(SplitDosLines(text), caller, problem);
}
