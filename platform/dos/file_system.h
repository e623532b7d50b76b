// What the DOS file layer needs of the system beyond the C library's open,
// read, write, close, stat and unlink, which every system it runs on has:
// one file of these for each system (platform/dos/linux/, platform/dos/win/),
// chosen in CMake.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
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

// What an entry of a directory is; a link, or an entry whose kind the file
// system did not give, is looked at when a name matches it.
enum EntryKind : char { kindUnknown = 'u', kindFile = 'f', kindDirectory = 'd', kindOther = 'o' };

// A directory's identity and last change, which tell whether a listing of
// it still holds.
struct DirectoryStamp {
  bool known = false;  // false: no listing is kept by this stamp
  uint64_t device = 0, inode = 0;
  int64_t seconds = 0, nanoseconds = 0;
  uint64_t size = 0;  // in bytes, where the system tells (0 where it does not)
};
bool StampOfDirectory(const std::string& dir, DirectoryStamp& stamp);

// Reads dir ("" for the current directory) in one pass: its stamp, then
// begin(its size in bytes, a bound on its names), then take for each entry
// in the directory's own order. False when dir cannot be read.
bool ReadDirectory(const std::string& dir, DirectoryStamp& stamp,
                   void (*begin)(size_t size, void* context),
                   void (*take)(const char* name, EntryKind kind, void* context), void* context);

// One entry as a pass over its directory would tell it: its kind, a link's
// as what it names and a link that names nothing as some other kind.
// Absent when the name is not there; failed when the look fails for another
// reason (a directory that may be read but not searched).
enum class EntryLook { absent, there, failed };
EntryLook LookAtEntry(const std::string& path, EntryKind& kind);

// The wall clock's seconds, coarse: to tell a directory changed just now.
int64_t NowSeconds();
