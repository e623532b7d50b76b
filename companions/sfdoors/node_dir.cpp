// The node directory as the door sees it: names in any case, whole files,
// and a write that replaces a file in one step.
#include "companions/sfdoors/node_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string PathIn(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// stat, so that a link counts as what it points to: the wrapper links the
// board's DOOR.SYS into the node.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
}

}  // namespace

bool NamesLike(const std::string& dir, const std::string& name, std::vector<std::string>& found,
               int& error, std::vector<std::string>* others) {
  found.clear();
  if (others != nullptr) others->clear();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    error = errno;
    return false;
  }
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (IsRegularFile(PathIn(dir, entry->d_name))) {
      found.push_back(entry->d_name);
    } else if (others != nullptr) {
      others->push_back(entry->d_name);
    }
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  if (others != nullptr) std::sort(others->begin(), others->end());
  return true;
}

std::string DoorsChoice(const std::string& name, const std::vector<std::string>& alike) {
  for (const std::string& entry : alike) {
    if (entry == name) return entry;
  }
  return alike.empty() ? "" : alike.front();
}

std::string NotAFileKind(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return KindOf(st);
}

namespace {

// Up to one byte past the bound, which tells a file that is too large
// whatever its size said when it was opened.
bool ReadBounded(int fd, std::string& text, std::string& failure) {
  char buffer[4096];
  for (;;) {
    size_t room = dropFileMaxBytes + 1 - text.size();
    ssize_t got = read(fd, buffer, std::min(sizeof buffer, room));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > dropFileMaxBytes) {
      failure = "larger than " + std::to_string(dropFileMaxBytes) +
                " bytes, more than the door reads of a drop file";
      return false;
    }
  }
}

}  // namespace

// The kind is looked at before the open and again on what was opened, so a
// pipe put in the file's place meanwhile is refused as well; O_NONBLOCK
// keeps the open of a pipe from waiting for a writer.
bool ReadNodeFile(const std::string& path, std::string& text, std::string& failure) {
  text.clear();
  failure = NotAFileKind(path);
  if (!failure.empty()) {
    failure += ", not a file";
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool whole = false;
  if (fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    failure = KindOf(st) + ", not a file";
  } else {
    whole = ReadBounded(fd, text, failure);
  }
  close(fd);
  if (!whole) text.clear();
  return whole;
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
