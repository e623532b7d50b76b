// What the DOS file layer needs of the system beyond the C library's open,
// read, write, close, stat and unlink, which every system it runs on has:
// one file of these for each system (platform/dos/linux/, platform/dos/win/),
// chosen in CMake.
#pragma once

#include <sys/stat.h>

#include <string>

// The flags every open of a DOS file adds: never inherited by a program the
// door starts, and the bytes as they are (no CR LF translation).
extern const int dosOpenFlags;

// A path of a symbolic link as the path it finally names, for a create that
// must not fail on a link that names nothing yet; the path itself where the
// system has no such links.
std::string FollowLinks(std::string path);

// An entry that is there but takes no writes as a file does: a directory,
// and a named pipe or socket where one would hold the open.
bool NotWritable(const struct stat& st);

// The write failed for want of room: a full disk, a quota, a size limit.
bool NoRoomError(int err);

// Calls take(name, context) for each entry of dir ("" for the current
// directory), in the directory's own order; nothing when dir cannot be read.
void ForEachEntryName(const std::string& dir, void (*take)(const char* name, void* context),
                      void* context);
