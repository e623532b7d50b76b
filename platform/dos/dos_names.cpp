// DOS names on a Linux file system.
#include "platform/dos/dos_names.h"

#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/dos/file_system.h"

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
  found = false;
  struct Variants {
    const std::string& dir;
    const std::string& component;
    bool lastComponent;
    std::string wanted, other;
  } variants{dir, component, lastComponent, {}, {}};
  ForEachEntryName(
      dir,
      [](const char* name, void* context) {
        Variants& seen = *static_cast<Variants*>(context);
        if (strcasecmp(name, seen.component.c_str()) != 0) return;
        KeepFirst(IsWantedKind(Join(seen.dir, name), seen.lastComponent) ? seen.wanted : seen.other,
                  name);
      },
      &variants);
  const std::string& wanted = variants.wanted;
  const std::string& other = variants.other;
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
