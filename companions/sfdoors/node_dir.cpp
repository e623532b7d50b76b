// The node directory as the door sees it: names in any case, whole files,
// and a write that replaces a file in one step.
#include "companions/sfdoors/node_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string PathIn(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool NamesLike(const std::string& dir, const std::string& name, std::vector<std::string>& found,
               int& error) {
  found.clear();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    error = errno;
    return false;
  }
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) found.push_back(entry->d_name);
  }
  closedir(d);
  return true;
}

std::string DoorsChoice(const std::string& name, const std::vector<std::string>& alike) {
  for (const std::string& entry : alike) {
    if (entry == name) return entry;
  }
  return alike.empty() ? "" : alike.front();
}

bool ReadWholeFile(const std::string& path, std::string& text, int& error) {
  text.clear();
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    error = errno;
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

bool ChangedBefore(const std::string& older, const std::string& newer) {
  struct stat a, b;
  if (stat(older.c_str(), &a) != 0 || stat(newer.c_str(), &b) != 0) return false;
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& text,
                 std::string& failure) {
  std::string target = PathIn(dir, name);
  std::string temporary = PathIn(dir, "." + name + "." + std::to_string(getpid()));
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    failure = temporary + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteAll(fd, text);
  int writeError = errno;
  if (close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    failure = target + ": " + std::strerror(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}
