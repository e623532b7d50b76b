// Whole files as the companion programs read and write them.
#include "companions/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "companions/files/file_calls.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

// Up to one byte past the bound, which tells a file that is too large
// whatever its size said when it was opened.
bool ReadBounded(int fd, std::string& bytes, std::string& failure, size_t maxBytes) {
  char buffer[4096];
  for (;;) {
    size_t room = sizeof buffer;
    if (maxBytes != noSizeBound) room = std::min(room, maxBytes + 1 - bytes.size());
    ssize_t got = read(fd, buffer, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > maxBytes) {
      failure = "larger than " + std::to_string(maxBytes) + " bytes";
      return false;
    }
  }
}

}  // namespace

std::string NotAFileKind(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return EntryKindText(st);
}

// A link whose file is gone is common where a board clears its drop files
// after each call: said with where it points, which tells the sysop which.
std::string NotAFileReason(const std::string& path) {
  std::string kind = NotAFileKind(path);
  if (!kind.empty()) return kind + ", not a file";
  struct stat st;
  if (stat(path.c_str(), &st) == 0 || errno != ENOENT) return "";
  std::string target = LinkTarget(path);
  if (target.empty()) return "";
  return "a link to a missing file (" + SafeExcerpt(target) + ")";
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& failure,
                     size_t maxBytes) {
  bytes.clear();
  failure = NotAFileReason(path);
  if (!failure.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | readOpenFlags);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool whole = false;
  if (fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    failure = EntryKindText(st) + ", not a file";
  } else {
    whole = ReadBounded(fd, bytes, failure, maxBytes);
  }
  close(fd);
  return whole;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}
