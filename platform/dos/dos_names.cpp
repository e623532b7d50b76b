// DOS names on a Linux file system.
#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// dir is "" for the current directory, "/" for the root, else a path.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// A component on the way is a directory; the last names a file. A link
// counts as what it points to, so a drop file that the board links into the
// node is found.
bool IsWantedKind(const std::string& path, bool lastComponent) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return lastComponent ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

// Keeps name in found when it comes before what found holds in byte order.
void KeepFirst(std::string& found, const char* name) {
  if (found.empty() || strcmp(name, found.c_str()) < 0) found = name;
}

// The entry of dir that stands for component: the name as written when it is
// of the wanted kind, else, among the entries of the wanted kind equal to it
// but for case, the first in byte order (upper case before lower case), so
// that the choice never depends on the directory's order. With none of the
// wanted kind, the first variant of any kind, so that DOS's error is the one
// for what is there (a directory: access denied); the name as written when
// nothing matches, and then found is false. A path known to be missing as
// written is not asked again.
std::string MatchComponent(const std::string& dir, const std::string& component, bool lastComponent,
                           std::string_view missing, bool& found) {
  found = true;
  if (component == "." || component == "..") return component;
  std::string asWritten = Join(dir, component);
  if (asWritten != missing && IsWantedKind(asWritten, lastComponent)) return component;
  // Read in blocks on the stack: opendir's buffer is larger than a node
  // directory, and the door looks for a missing name on every call.
  found = false;
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return component;
  std::string wanted, other;
  alignas(dirent64) char block[4096];
  for (ssize_t got; (got = getdents64(fd, block, sizeof block)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      if (strcasecmp(entry->d_name, component.c_str()) != 0) continue;
      if (IsWantedKind(Join(dir, entry->d_name), lastComponent)) {
        KeepFirst(wanted, entry->d_name);
      } else {
        KeepFirst(other, entry->d_name);
      }
    }
  }
  close(fd);
  found = !wanted.empty() || !other.empty();
  if (!wanted.empty()) return wanted;
  return other.empty() ? component : other;
}

}  // namespace

// Once a component is in its directory in no form, nothing below it can be
// either: the rest of the name is kept as written without a look.
std::string HostPathFor(std::string_view dosName, std::string_view missing) {
  std::string path;
  if (!dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/')) path = "/";
  std::string component;
  bool found = true;
  for (size_t i = 0; i <= dosName.size(); ++i) {
    char c = i < dosName.size() ? dosName[i] : '\\';
    if (c != '\\' && c != '/') {
      component += c;
      continue;
    }
    if (!component.empty()) {
      bool last = i == dosName.size();
      path = Join(path, found ? MatchComponent(path, component, last, missing, found) : component);
    }
    component.clear();
  }
  return path.empty() ? "." : path;
}

std::string HostFileIn(const std::string& dir, const std::string& name, bool& found) {
  return Join(dir, MatchComponent(dir, name, true, {}, found));
}
