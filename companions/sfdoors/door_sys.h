// DOOR.SYS as boards write it: the lines that SFDoors.Dat needs, checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a DOS text file. A line ends at CR LF, at a lone LF (boards on
// Linux write those) or at a lone CR; a Ctrl-Z ends the text.
std::vector<std::string> SplitDosLines(std::string_view text);

// What SFDoors.Dat takes from DOOR.SYS, each already in the form it is written.
struct DoorSysCaller {
  std::string userNumber;   // line 26
  std::string userName;     // line 10, as the board wrote it
  std::string baud;         // line 2 without leading zeros; "0" for a local caller
  int port = 0;             // line 1: 0 for COM0: (local), 1 to 4 for COM1: to COM4:
  std::string minutesLeft;  // line 19
};

// The first line that could not be read, and why.
struct DoorSysProblem {
  int line = 0;
  std::string reason;
};

// Reads the fields from the lines of a DOOR.SYS. False, with the problem, on
// the first line that is missing or does not hold what the format puts there.
bool ReadDoorSys(const std::vector<std::string>& lines, DoorSysCaller& caller,
                 DoorSysProblem& problem);

// ReadDoorSys on a DOOR.SYS file's text, after a UTF-8 byte-order mark at its
// start, which some editors write and the door never sees on line 1.
bool ReadDoorSysText(std::string_view text, DoorSysCaller& caller, DoorSysProblem& problem);
