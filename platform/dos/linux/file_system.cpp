// The DOS file layer's system calls on Linux.
#include "platform/dos/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

const int dosOpenFlags = O_CLOEXEC;

// O_EXCL refuses a symbolic link even when it names nothing yet, so a log
// that nodes share through links is created where the link points.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 8; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    std::string next(target, static_cast<size_t>(n));
    std::string::size_type slash = path.find_last_of('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = next;
  }
  return path;
}

// A file or a device (a log may go to /dev/null) takes writes; a named pipe
// without a reader would hold the open forever.
bool NotWritable(const struct stat& st) {
  return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

namespace {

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

void Stamp(const struct stat& st, DirectoryStamp& stamp) {
  stamp.known = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.seconds = st.st_mtim.tv_sec;
  stamp.nanoseconds = st.st_mtim.tv_nsec;
  stamp.size = static_cast<uint64_t>(st.st_size);
}

}  // namespace

bool StampOfDirectory(const std::string& dir, DirectoryStamp& stamp) {
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  Stamp(st, stamp);
  return true;
}

// Large reads: a shared folder of thousands of nodes' files is read in a
// few calls, and a node directory in one.
bool ReadDirectory(const std::string& dir, DirectoryStamp& stamp,
                   void (*begin)(size_t size, void* context),
                   void (*take)(const char* name, EntryKind kind, void* context), void* context) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  Stamp(st, stamp);
  begin(static_cast<size_t>(st.st_size), context);
  alignas(dirent64) char block[32768];
  for (ssize_t got; (got = getdents64(fd, block, sizeof block)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      take(entry->d_name, KindOf(entry->d_type), context);
    }
  }
  close(fd);
  return true;
}

EntryLook LookAtEntry(const std::string& path, EntryKind& kind) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? EntryLook::absent : EntryLook::failed;
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
    kind = kindOther;
    return EntryLook::there;
  }
  kind = S_ISREG(st.st_mode) ? kindFile : S_ISDIR(st.st_mode) ? kindDirectory : kindOther;
  return EntryLook::there;
}

int64_t NowSeconds() {
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now.tv_sec;
}
