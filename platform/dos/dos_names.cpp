// DOS names on a Linux file system.
#include "platform/dos/dos_names.h"

#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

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

// One directory's entries from one pass over it, kept for every later name
// looked up in it while the directory is unchanged. Boards keep many nodes'
// files in one folder, and a door looks up several names at each start: a
// pass over a large directory costs far more than the rest of the call.
struct Listing {
  std::string dir;               // as the lookups name it
  DirectoryStamp stamp;          // when it was read; never, for one not kept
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

bool SameDirectory(const DirectoryStamp& now, const DirectoryStamp& kept) {
  return kept.known && now.device == kept.device && now.inode == kept.inode &&
         now.seconds == kept.seconds && now.nanoseconds == kept.nanoseconds;
}

// A file system may keep a directory's time to two seconds (FAT; ext3 and
// many network file systems to one).
constexpr int64_t timeGrainSeconds = 2;

// A directory's modification time changes with every entry made, removed or
// renamed in it, so it tells later lookups whether what was found in it
// still holds, except for a change that falls in the same grain of time as
// the one the finding saw: nothing found in a directory changed in the last
// two seconds is kept.
bool ChangedJustNow(const DirectoryStamp& stamp) {
  return NowSeconds() - stamp.seconds <= timeGrainSeconds;
}

// Reads dir into kept, its stamp unknown (no directory has the time it is
// kept with) when the directory changed just now.
bool ReadListing(const std::string& dir, Listing& kept) {
  kept.dir = dir;
  kept.entries.clear();
  kept.starts.clear();
  kept.hashes.clear();
  // A directory's size bounds its entries' names (ext4 keeps each in at
  // least 12 bytes with its name, tmpfs counts 20 bytes an entry): room made
  // once is not copied as it grows, and what stays unused is never touched.
  if (!ReadDirectory(
          dir, kept.stamp,
          [](size_t size, void* context) {
            Listing& into = *static_cast<Listing*>(context);
            size = std::min<size_t>(size, 16u << 20);
            into.entries.reserve(size);
            into.starts.reserve(size / 12);
            into.hashes.reserve(size / 12);
          },
          [](const char* name, EntryKind kind, void* context) {
            Listing& into = *static_cast<Listing*>(context);
            into.starts.push_back(static_cast<uint32_t>(into.entries.size()));
            into.hashes.push_back(FoldedHash(name));
            into.entries += static_cast<char>(kind);
            into.entries.append(name, strlen(name) + 1);
          },
          &kept)) {
    kept.stamp.known = false;
    return false;
  }
  ++directoryPasses;
  if (ChangedJustNow(kept.stamp)) kept.stamp.known = false;
  return true;
}

bool ListingKeptFor(const std::string& dir, const DirectoryStamp& now) {
  return listing != nullptr && listing->dir == dir && SameDirectory(now, listing->stamp);
}

// The listing of dir: the one kept when the directory is the same and
// unchanged since (now: its stamp, when known), else a new pass over it;
// nullptr when dir cannot be read.
Listing* ListingOf(const std::string& dir, const DirectoryStamp& now) {
  if (now.known && ListingKeptFor(dir, now)) return listing;
  if (listing == nullptr) listing = new Listing;
  return ReadListing(dir, *listing) ? listing : nullptr;
}

// The kind of the entry at start, looked at once if the listing did not say;
// an entry gone since the pass counts as some other kind.
EntryKind Resolve(Listing& kept, uint32_t start) {
  char& kind = kept.entries[start];
  if (kind == kindUnknown) {
    EntryKind looked = kindOther;
    LookAtEntry(Join(kept.dir, &kept.entries[start + 1]), looked);
    kind = looked;
  }
  return static_cast<EntryKind>(kind);
}

// ---------------------------------------------------------------- spellings
// A directory large beside the spellings of a name is looked in spelling by
// spelling instead: a name of n letters has 2^n, and a look at one that is
// not there costs about what reading two entries does (ext4 keeps an entry
// in some 35 bytes of the directory's size, tmpfs counts 20). A shared
// folder of 10,000 files takes 1,152 looks for door.sys and zakelvo.cfg in
// place of a pass over all of it.
constexpr uint64_t directoryBytesPerSpelling = 64;
constexpr size_t spellingLettersMax = 12;

LookupWay lookupWay = lookupBySize;

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::vector<size_t> LetterPlaces(const std::string& name) {
  std::vector<size_t> places;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsLetter(name[i])) places.push_back(i);
  }
  return places;
}

bool SpellingsCheaper(const std::string& component, const DirectoryStamp& stamp) {
  if (lookupWay != lookupBySize) return lookupWay == lookupBySpellings;
  size_t letters = LetterPlaces(component).size();
  if (letters > spellingLettersMax) return false;
  return (uint64_t{1} << letters) * directoryBytesPerSpelling < stamp.size;
}

// The spellings in byte order: the bits of mask from the highest say which
// letters, from the first, are in lower case, and upper case comes first.
std::string Spelling(const std::string& name, const std::vector<size_t>& places, uint32_t mask) {
  std::string spelled = name;
  for (size_t i = 0; i < places.size(); ++i) {
    char lower = FoldCase(name[places[i]]);
    bool lowerHere = ((mask >> (places.size() - 1 - i)) & 1u) != 0;
    spelled[places[i]] = lowerHere ? lower : static_cast<char>(lower - 'a' + 'A');
  }
  return spelled;
}

// The same answer a pass gives, found spelling by spelling: the first of the
// wanted kind in byte order, else the first there of any kind. False when a
// look fails for a reason other than the name being absent (a directory
// that may be read but not searched): a pass decides then.
bool MatchBySpelling(const std::string& dir, const std::string& component, EntryKind wantedKind,
                     std::string& match, bool& found) {
  std::vector<size_t> places = LetterPlaces(component);
  std::string other;
  for (uint32_t mask = 0; mask < (uint32_t{1} << places.size()); ++mask) {
    std::string spelled = Spelling(component, places, mask);
    EntryKind kind = kindOther;
    EntryLook look = LookAtEntry(Join(dir, spelled), kind);
    if (look == EntryLook::failed) return false;
    if (look == EntryLook::absent) continue;
    if (kind == wantedKind) {
      match = spelled;
      found = true;
      return true;
    }
    if (other.empty()) other = spelled;
  }
  found = !other.empty();
  match = found ? other : component;
  return true;
}

// The answers found spelling by spelling, kept as a listing is: for the
// directory unchanged since, and not for one changed just now.
struct SpelledMatch {
  std::string dir, component;
  EntryKind wantedKind;
  DirectoryStamp stamp;
  std::string match;
  bool found;
};
std::vector<SpelledMatch>* spelledMatches = nullptr;

const SpelledMatch* KeptSpelledMatch(const std::string& dir, const std::string& component,
                                     EntryKind wantedKind, const DirectoryStamp& now) {
  if (spelledMatches == nullptr) return nullptr;
  for (const SpelledMatch& kept : *spelledMatches) {
    if (kept.dir == dir && kept.component == component && kept.wantedKind == wantedKind &&
        SameDirectory(now, kept.stamp)) {
      return &kept;
    }
  }
  return nullptr;
}

void KeepSpelledMatch(SpelledMatch match) {
  if (ChangedJustNow(match.stamp)) return;  // the stamp is known: it was taken to get here
  if (spelledMatches == nullptr) spelledMatches = new std::vector<SpelledMatch>;
  spelledMatches->push_back(std::move(match));
}

// A directory with no listing kept for it, and large beside the name's
// spellings: the answer spelling by spelling. False when a listing is to
// decide; now is then the directory's stamp, if it could be taken.
bool MatchWithoutAPass(const std::string& dir, const std::string& component, EntryKind wantedKind,
                       std::string& match, bool& found, DirectoryStamp& now) {
  if (!StampOfDirectory(dir, now)) return false;
  if (ListingKeptFor(dir, now) || !SpellingsCheaper(component, now)) return false;
  if (const SpelledMatch* kept = KeptSpelledMatch(dir, component, wantedKind, now)) {
    match = kept->match;
    found = kept->found;
    return true;
  }
  if (!MatchBySpelling(dir, component, wantedKind, match, found)) return false;
  KeepSpelledMatch({dir, component, wantedKind, now, match, found});
  return true;
}

// ---------------------------------------------------------------- matching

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
  EntryKind wantedKind = lastComponent ? kindFile : kindDirectory;
  std::string match;
  DirectoryStamp now;
  if (MatchWithoutAPass(dir, component, wantedKind, match, found, now)) return match;
  Listing* kept = ListingOf(dir, now);
  if (kept == nullptr) return component;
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

void HostSetLookupWay(LookupWay way) {
  lookupWay = way;
  if (spelledMatches != nullptr) spelledMatches->clear();
}
