// Whole files as the companion programs read and write them: only a regular
// file (or a link to one) is read, never waiting on a pipe, and every
// failure is said in words a sysop can act on.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

// What kind of entry path is when it is not a regular file ("a directory",
// "a named pipe", ...); empty for a regular file or a link to one, and for a
// path that is not there.
std::string NotAFileKind(const std::string& path);

// Why the door would not read path as a file, in words: "a directory, not a
// file", "a link to a missing file (/bbs/temp1/DOOR.SYS)"; empty for a
// regular file or a link to one, and for a path that is not there.
std::string NotAFileReason(const std::string& path);

constexpr size_t noSizeBound = std::numeric_limits<size_t>::max();

// The most a drop file holds for the door: its text reader reaches line
// 255 and keeps 255 characters of a line, so 255 lines of 255 characters
// with their CR LF, one byte short of a DOS segment.
constexpr size_t dropFileMaxBytes = 255 * (255 + 2);

// The bytes of a regular file of at most maxBytes. False, with why (errno's
// text, the kind of entry, "larger than N bytes"), otherwise; a file found
// too large leaves maxBytes + 1 bytes read, so the caller can tell that
// failure. The kind is looked at before the open and again on what was
// opened, so a pipe put in the file's place meanwhile is refused as well.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& failure,
                     size_t maxBytes = noSizeBound);

// Writes all of bytes to fd, retrying after a signal; false with errno set
// (EIO for a write that took nothing).
bool WriteAll(int fd, const std::string& bytes);
