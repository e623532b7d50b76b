// kelvo-preview's files, read and written with every failure said.
#include "companions/preview/preview_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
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

// Writes to a descriptor just opened and closes it; false with errno's text.
bool WriteAndClose(int fd, const std::string& bytes, std::string& failure) {
  bool written = WriteAll(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) failure = std::strerror(error);
  return written;
}

bool ReadToEnd(int fd, std::string& bytes, std::string& failure) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& failure) {
  bytes.clear();
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    failure = KindOf(st) + ", not a file";
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  // Looked at again on what was opened, which may have been put in its place.
  bool whole = false;
  if (fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    failure = KindOf(st) + ", not a file";
  } else {
    whole = ReadToEnd(fd, bytes, failure);
  }
  close(fd);
  return whole;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& failure) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  if (WriteAndClose(fd, bytes, failure)) return true;
  if (created) unlink(path.c_str());
  return false;
}

PrivateDirectory::~PrivateDirectory() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool PrivateDirectory::Make(std::string& failure) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  std::string pattern = base + "/kelvo-preview-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    failure = "the temporary directory " + base + ": " + std::strerror(errno);
    return false;
  }
  path = pattern;
  return true;
}

bool PrivateDirectory::Create(const std::string& name, const std::string& bytes,
                              std::string& failure) {
  std::string file = PathOf(name);
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    failure = file + ": " + std::strerror(errno);
    return false;
  }
  if (WriteAndClose(fd, bytes, failure)) return true;
  failure = file + ": " + failure;
  return false;
}
