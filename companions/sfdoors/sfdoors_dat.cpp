// The SFDoors.Dat that Kelvo's door kit reads, made from DOOR.SYS.
#include "companions/sfdoors/sfdoors_dat.h"

#include <iterator>
#include <vector>

namespace {

// Line 8: a board writes the seconds since midnight there, so a board's file
// never carries it.
constexpr const char* sfDoorsMark = "kelvo-sfdoors";
constexpr int markLine = 8;

std::string FirstName(const std::string& name) {
  return name.substr(0, name.find(' '));
}

}  // namespace

std::string SfDoorsText(const DoorSysCaller& caller) {
  const std::string lines[] = {
      caller.userNumber,          caller.userName, "",
      FirstName(caller.userName), caller.baud,     std::to_string(caller.port),
      caller.minutesLeft,         sfDoorsMark,
  };
  static_assert(std::size(lines) == markLine);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool MadeBySfDoors(std::string_view text) {
  std::vector<std::string> lines = SplitDosLines(text);
  return lines.size() >= markLine && lines[markLine - 1] == sfDoorsMark;
}
