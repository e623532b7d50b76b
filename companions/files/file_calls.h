// What the companion programs' files need of the system beyond the C
// library's open, read, write, stat and unlink: one file of these for each
// system (companions/files/linux/, companions/files/win/), chosen in CMake.
#pragma once

#include <sys/stat.h>

#include <string>

// The flags of an open that reads a file: never waiting on a pipe's writer,
// never inherited, the bytes as they are (no CR LF translation).
extern const int readOpenFlags;
// The flags of an open that creates a file for writing: the bytes as they are.
extern const int writeOpenFlags;

// What kind of entry st is when it is no regular file, for a message.
std::string EntryKindText(const struct stat& st);

// Where the symbolic link at path points, as written in it; empty when
// path is no link (or the system has none).
std::string LinkTarget(const std::string& path);

// Something is there under path, of any kind; a link that names nothing
// counts, where the system has links.
bool EntryIsThere(const std::string& path);

// a was last changed before b.
bool ChangedBeforeStat(const struct stat& a, const struct stat& b);

// Puts from in target's place in one step, target replaced if there; false
// with errno set.
bool RenameOver(const std::string& from, const std::string& target);
