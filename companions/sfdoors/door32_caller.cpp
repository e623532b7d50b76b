// DOOR32.SYS's word on whether the caller is remote, read with the host's own
// DOOR32.SYS reader, so kelvo-sfdoors and the door's door32 line never
// disagree about a file.
#include "companions/sfdoors/door32_caller.h"

#include <string>

#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

constexpr const char* lineBaud = "38400";  // a remote caller whose file names no speed

bool PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  return text.find_first_not_of('0') != std::string::npos;
}

}  // namespace

bool ApplyDoor32Sys(std::string_view text, DoorSysCaller& caller, DoorSysProblem& problem) {
  Door32Sys file = ReadDoor32Text(text);
  int kind = Door32Kind(file);
  if (kind < 0) {
    problem = {1, QuotedExcerpt(file.kindText) + " " + door32KindReason};
    return false;
  }
  if (kind == 0 || caller.port != 0) return true;
  caller.port = 1;
  caller.baud = PositiveNumber(file.baudText)
                    ? file.baudText.substr(file.baudText.find_first_not_of('0'))
                    : lineBaud;
  return true;
}
