// The companion programs' file calls on Windows, where a file opens in
// text mode unless told otherwise and rename() replaces nothing.
#include "companions/files/file_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <windows.h>

const int readOpenFlags = O_BINARY | O_NOINHERIT;
const int writeOpenFlags = O_BINARY | O_NOINHERIT;

std::string EntryKindText(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode)) return "a device";
  return "not a regular file";
}

std::string LinkTarget(const std::string&) {
  return "";
}

bool EntryIsThere(const std::string& path) {
  struct stat entry;
  return stat(path.c_str(), &entry) == 0;
}

// Windows keeps whole seconds in stat; the difference within one is not seen.
bool ChangedBeforeStat(const struct stat& a, const struct stat& b) {
  return a.st_mtime < b.st_mtime;
}

bool RenameOver(const std::string& from, const std::string& target) {
  if (MoveFileExA(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}
