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
// A component with no match at all is kept as written. missing names a path
// that the caller has just found missing as written, which is not asked
// again.
std::string HostPathFor(std::string_view dosName, std::string_view missing = {});

// The path of the file that stands for name in dir ("" for the current
// directory) by the same rule: the name as written when it is a regular file,
// else the first regular file of another case in byte order, else the first
// entry of that name of any kind. found is false when dir holds the name in
// no case; the path is then the name as written.
std::string HostFileIn(const std::string& dir, const std::string& name, bool& found);

// How many passes over a directory the lookups above have made in this
// process. A pass serves every later name looked up in the same directory
// while it is unchanged; the tests and benchmarks count them.
int HostDirectoryPasses();

// How a name that is not there as written is looked for: by the directory's
// size (a pass over a directory small beside the name's spellings, the
// spellings one by one in a large one), or always the one way or the other.
// Both give the same answer; the tests take each way on the same folders.
enum LookupWay { lookupBySize, lookupByPass, lookupBySpellings };
void HostSetLookupWay(LookupWay way);
