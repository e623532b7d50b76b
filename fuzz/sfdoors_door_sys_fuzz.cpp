// kelvo-sfdoors' reading of DOOR.SYS and the SFDoors.Dat it writes from it,
// for any text. The input is the file's text.
#include <cstdint>
#include <string>
#include <vector>

#include "companions/sfdoors/door_sys.h"
#include "companions/sfdoors/sfdoors_dat.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int fieldLineTable[] = {1, 2, 10, 19, 26};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "COM" in any case, up to three digits, a colon or none: the port's number.
int PortOf(const std::string& text) {
  if (text.size() < 4) return -1;
  for (size_t i = 0; i < 3; ++i) {
    if ((text[i] | 0x20) != "com"[i]) return -1;
  }
  std::string digits = text.substr(3);
  if (digits.ends_with(':')) digits.pop_back();
  if (!Digits(digits) || digits.size() > 3) return -1;
  return std::stoi(digits);
}

// A message quotes what it read: never a byte that would not show, and never
// more than an excerpt of 40 characters (each at most 4 bytes, each byte
// \xNN when it is escaped).
void CheckReason(const std::string& reason) {
  FUZZ_CHECK(!reason.empty() && reason.size() <= 40 * 4 * 4 + 100);
  for (char c : reason) {
    uint8_t b = static_cast<uint8_t>(c);
    FUZZ_CHECK(b >= 0x20 && b != 0x7F);
  }
  FUZZ_CHECK(reason.find("\xEF\xBB\xBF") == std::string::npos);
}

void CheckCaller(const std::vector<std::string>& lines, const DoorSysCaller& caller) {
  FUZZ_CHECK(caller.port >= 0 && caller.port <= 4);
  FUZZ_CHECK(PortOf(Trimmed(LineOf(lines, 1))) == caller.port);
  if (caller.port == 0) {
    FUZZ_CHECK(caller.baud == "0");
  } else {
    FUZZ_CHECK(Digits(caller.baud) && caller.baud[0] != '0');
    FUZZ_CHECK(Trimmed(LineOf(lines, 2)).ends_with(caller.baud));
  }
  FUZZ_CHECK(caller.userName == LineOf(lines, 10) && !Trimmed(caller.userName).empty());
  std::string minutes = caller.minutesLeft;
  FUZZ_CHECK(minutes == Trimmed(LineOf(lines, 19)));
  FUZZ_CHECK(Digits(minutes[0] == '-' ? minutes.substr(1) : minutes));
  FUZZ_CHECK(caller.userNumber == Trimmed(LineOf(lines, 26)) && Digits(caller.userNumber));

  // The file written: CR LF lines that the next run knows as its own, the
  // password line left empty.
  std::string text = SfDoorsText(caller);
  FUZZ_CHECK(MadeBySfDoors(text));
  std::vector<std::string> written = DosTextLines(text, std::string::npos);
  FUZZ_CHECK(LineOf(written, 1) == caller.userNumber && LineOf(written, 3).empty());
  FUZZ_CHECK(LineOf(written, 6) == std::to_string(caller.port));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = AsText(data, size);
  DoorSysCaller caller;
  DoorSysProblem problem;
  bool read = ReadDoorSysText(text, caller, problem);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> lines = DosTextLines(text, std::string::npos);
  FUZZ_CHECK(SplitDosLines(text) == lines);
  if (!read) {
    bool fieldLine = false;
    for (int line : fieldLineTable) fieldLine = fieldLine || problem.line == line;
    FUZZ_CHECK(fieldLine);
    CheckReason(problem.reason);
    return 0;
  }
  FUZZ_CHECK(lines.size() >= 26);
  CheckCaller(lines, caller);
  return 0;
}
