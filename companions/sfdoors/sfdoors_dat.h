// The SFDoors.Dat that Kelvo's door kit reads, made from DOOR.SYS.
#pragma once

#include <string>
#include <string_view>

#include "companions/sfdoors/door_sys.h"

// The file's text, CR LF line ends:
//   1 user number, 2 caller's name, 3 empty (the password is never copied),
//   4 first name, 5 baud (0: local), 6 port digit (0: local), 7 minutes left,
//   8 the mark "kelvo-sfdoors" by which a later run knows the file as its own.
std::string SfDoorsText(const DoorSysCaller& caller);

// True when text is an SFDoors.Dat that SfDoorsText made.
bool MadeBySfDoors(std::string_view text);
