// DOS names on a Linux file system.
#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// dir is "" for the current directory, "/" for the root, else a path.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// The entry of dir whose name equals component but for case; component itself
// when it matches exactly or nothing matches.
std::string MatchComponent(const std::string& dir, const std::string& component) {
  struct stat st;
  if (component == "." || component == ".." || lstat(Join(dir, component).c_str(), &st) == 0) {
    return component;
  }
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return component;
  std::string found = component;
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

std::string HostPathFor(std::string_view dosName) {
  std::string path;
  if (!dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/')) path = "/";
  std::string component;
  for (size_t i = 0; i <= dosName.size(); ++i) {
    char c = i < dosName.size() ? dosName[i] : '\\';
    if (c != '\\' && c != '/') {
      component += c;
      continue;
    }
    if (!component.empty()) path = Join(path, MatchComponent(path, component));
    component.clear();
  }
  return path.empty() ? "." : path;
}
