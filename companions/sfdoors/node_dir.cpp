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

#include "companions/files/file_calls.h"
#include "companions/files/regular_file.h"
#include "platform/host/settings/plain/quoted_text.h"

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

bool ReadNodeFile(const std::string& path, std::string& text, std::string& failure) {
  if (ReadRegularFile(path, text, failure, dropFileMaxBytes)) return true;
  if (text.size() > dropFileMaxBytes) failure += ", more than the door reads of a drop file";
  text.clear();
  return false;
}

bool ChangedBefore(const std::string& older, const std::string& newer) {
  struct stat a, b;
  if (stat(older.c_str(), &a) != 0 || stat(newer.c_str(), &b) != 0) return false;
  return ChangedBeforeStat(a, b);
}

bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& text,
                 std::string& failure) {
  std::string target = PathIn(dir, name);
  std::string temporary = PathIn(dir, "." + name + "." + std::to_string(getpid()));
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | writeOpenFlags, 0644);
  if (fd < 0) {
    failure = SafeExcerpt(temporary) + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteAll(fd, text);
  int writeError = errno;
  if (close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written || !RenameOver(temporary, target)) {
    failure = SafeExcerpt(target) + ": " + std::strerror(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}
