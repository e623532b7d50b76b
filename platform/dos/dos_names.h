// DOS names on a Linux file system.
#pragma once

#include <string>
#include <string_view>

// The Linux path for a DOS name: "\" becomes "/", and each component that
// has no exact match in its directory takes the name of an entry that matches
// it case-insensitively (BBS packages write SFDOORS.DAT, sfdoors.dat or
// SFDoors.Dat). Only a directory counts on the way and only a regular file
// (or a link to one) as the last component; the name as written wins, then
// the variant first in byte order (DOOR.SYS before Door.Sys before door.sys).
// A component with no match at all is kept as written.
std::string HostPathFor(std::string_view dosName);
