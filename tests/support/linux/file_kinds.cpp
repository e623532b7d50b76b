#include "support/file_kinds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string SymbolicLinksHere() {
  return "";
}

std::string MakeSymbolicLink(const std::string& target, const std::string& path) {
  return symlink(target.c_str(), path.c_str()) == 0 ? "" : std::strerror(errno);
}

std::string MakeNamedPipe(const std::string& path) {
  return mkfifo(path.c_str(), 0644) == 0 ? "" : std::strerror(errno);
}

int OpenBothEnds(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_NONBLOCK);
}

void CloseDescriptor(int fd) {
  close(fd);
}

bool SetModifiedAnHourAgo(const std::string& path) {
  timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::string CurrentDirectoryRemovable() {
  return "";
}

std::string CaseSensitiveHere() {
  return "";
}
