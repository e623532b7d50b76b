// DOS names on a Linux file system.
#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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

// What an entry of a listing is; a link or an entry whose kind the file
// system did not give is looked at (once) when a name matches it.
enum EntryKind : char { kindUnknown = 'u', kindFile = 'f', kindDirectory = 'd', kindOther = 'o' };

// One directory's entries from one pass over it, kept for every later name
// looked up in it while the directory is unchanged. Boards keep many nodes'
// files in one folder, and a door looks up several names at each start: a
// pass over a large directory costs far more than the rest of the call.
struct Listing {
  std::string dir;  // as the lookups name it
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {};
  std::string entries;           // for each entry: its kind, its name, a NUL
  std::vector<uint32_t> starts;  // where each entry begins in entries
  std::vector<uint32_t> hashes;  // each name's hash regardless of case
};

// Made at the first lookup that needs it: a no-milestone call with its files
// as written never makes it, and nothing is set up before main.
Listing* listing = nullptr;
int directoryPasses = 0;

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// strcasecmp's folding (ASCII letters only), so that equal hashes are the
// only candidates strcasecmp can find equal.
uint32_t FoldedHash(const char* name) {
  uint32_t hash = 2166136261u;
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<uint8_t>(FoldCase(*name))) * 16777619u;
  return hash;
}

EntryKind KindOf(unsigned char type) {
  switch (type) {
    case DT_REG:
      return kindFile;
    case DT_DIR:
      return kindDirectory;
    case DT_LNK:
    case DT_UNKNOWN:
      return kindUnknown;
    default:
      return kindOther;
  }
}

bool SameDirectory(const struct stat& st, const Listing& kept) {
  return st.st_dev == kept.device && st.st_ino == kept.inode &&
         st.st_mtim.tv_sec == kept.modified.tv_sec && st.st_mtim.tv_nsec == kept.modified.tv_nsec;
}

// A file system may keep a directory's time to two seconds (FAT; ext3 and
// many network file systems to one).
constexpr time_t timeGrainSeconds = 2;

// Reads the directory open as fd into kept. A directory's modification time
// changes with every entry made, removed or renamed in it, so it tells later
// lookups whether the listing still holds, except for a change that falls in
// the same grain of time as the one the listing saw: a listing of a
// directory changed in the last two seconds is not kept (no directory has
// the time it is kept with).
bool ReadListing(int fd, const std::string& dir, Listing& kept) {
  constexpr timespec never = {-1, -1};
  kept.modified = never;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  ++directoryPasses;
  kept.dir = dir;
  kept.device = st.st_dev;
  kept.inode = st.st_ino;
  kept.modified = st.st_mtim;
  kept.entries.clear();
  kept.starts.clear();
  kept.hashes.clear();
  // A directory's size bounds its entries' names (ext4 keeps each in at
  // least 12 bytes with its name, tmpfs counts 20 bytes an entry): room made
  // once is not copied as it grows, and what stays unused is never touched.
  size_t size = std::min<size_t>(static_cast<size_t>(st.st_size), 16u << 20);
  kept.entries.reserve(size);
  kept.starts.reserve(size / 12);
  kept.hashes.reserve(size / 12);
  // Large reads: a shared folder of thousands of nodes' files is read in a
  // few calls, and a node directory in one.
  alignas(dirent64) char block[32768];
  for (ssize_t got; (got = getdents64(fd, block, sizeof block)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      kept.starts.push_back(static_cast<uint32_t>(kept.entries.size()));
      kept.hashes.push_back(FoldedHash(entry->d_name));
      kept.entries += KindOf(entry->d_type);
      kept.entries.append(entry->d_name, strlen(entry->d_name) + 1);
    }
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (now.tv_sec - st.st_mtim.tv_sec <= timeGrainSeconds) kept.modified = never;
  return true;
}

// The listing of dir: the one kept when the directory is the same and
// unchanged since, else a new pass over it; nullptr when dir cannot be read.
Listing* ListingOf(const std::string& dir) {
  const char* path = dir.empty() ? "." : dir.c_str();
  if (listing != nullptr && listing->dir == dir) {
    struct stat st;
    if (stat(path, &st) == 0 && SameDirectory(st, *listing)) return listing;
  }
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (listing == nullptr) listing = new Listing;
  bool read = ReadListing(fd, dir, *listing);
  close(fd);
  return read ? listing : nullptr;
}

// The kind of the entry at start, looked at once if the listing did not say.
EntryKind Resolve(Listing& kept, uint32_t start) {
  char& kind = kept.entries[start];
  if (kind == kindUnknown) {
    struct stat st;
    std::string path = Join(kept.dir, &kept.entries[start + 1]);
    kind = stat(path.c_str(), &st) != 0 ? kindOther
           : S_ISREG(st.st_mode)        ? kindFile
           : S_ISDIR(st.st_mode)        ? kindDirectory
                                        : kindOther;
  }
  return static_cast<EntryKind>(kind);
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
  Listing* kept = ListingOf(dir);
  if (kept == nullptr) return component;
  EntryKind wantedKind = lastComponent ? kindFile : kindDirectory;
  uint32_t hash = FoldedHash(component.c_str());
  std::string wanted, other;
  for (size_t i = 0; i < kept->hashes.size(); ++i) {
    if (kept->hashes[i] != hash) continue;
    const char* name = &kept->entries[kept->starts[i] + 1];
    if (strcasecmp(name, component.c_str()) != 0) continue;
    KeepFirst(Resolve(*kept, kept->starts[i]) == wantedKind ? wanted : other, name);
  }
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

int HostDirectoryPasses() {
  return directoryPasses;
}
