// The companion programs' file calls on Linux.
#include "companions/files/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// O_NONBLOCK keeps the open of a pipe from waiting for a writer.
const int readOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
const int writeOpenFlags = 0;

std::string EntryKindText(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

bool EntryIsThere(const std::string& path) {
  struct stat entry;
  return lstat(path.c_str(), &entry) == 0;
}

bool ChangedBeforeStat(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

bool RenameOver(const std::string& from, const std::string& target) {
  return std::rename(from.c_str(), target.c_str()) == 0;
}
