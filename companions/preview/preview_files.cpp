// kelvo-preview's files, read and written with every failure said.
#include "companions/preview/preview_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "companions/files/regular_file.h"

namespace {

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

}  // namespace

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
