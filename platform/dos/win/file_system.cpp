// The DOS file layer's system calls on Windows. Its file systems match names
// without regard to case themselves, so the name as written is nearly always
// found at once; the directory is read only for a name that is not there.
#include "platform/dos/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <windows.h>

// Binary: a drop file's CR LF is the door's to read, and its logs' to write.
const int dosOpenFlags = O_BINARY | O_NOINHERIT;

std::string FollowLinks(std::string path) {
  return path;
}

bool NotWritable(const struct stat& st) {
  return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode);
}

namespace {

// The directory's last write in ns since 1601; no device or inode number on
// this side, and none needed: a listing is kept for the one directory it
// names.
bool Stamp(const std::string& dir, DirectoryStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(dir.empty() ? "." : dir.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  uint64_t ticks = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                   data.ftLastWriteTime.dwLowDateTime;  // 100 ns since 1601
  constexpr uint64_t ticksTo1970 = 116444736000000000ull;
  stamp.known = true;
  stamp.device = stamp.inode = 0;
  stamp.seconds = static_cast<int64_t>((ticks - ticksTo1970) / 10000000);
  stamp.nanoseconds = static_cast<int64_t>((ticks % 10000000) * 100);
  return true;
}

EntryKind KindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kindUnknown;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kindDirectory : kindFile;
}

}  // namespace

bool StampOfDirectory(const std::string& dir, DirectoryStamp& stamp) {
  return Stamp(dir, stamp);
}

bool ReadDirectory(const std::string& dir, DirectoryStamp& stamp,
                   void (*begin)(size_t size, void* context),
                   void (*take)(const char* name, EntryKind kind, void* context), void* context) {
  if (!Stamp(dir, stamp)) return false;
  std::string pattern = (dir.empty() ? std::string(".") : dir) + "\\*";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  begin(4096, context);
  do {
    take(entry.cFileName, KindOf(entry.dwFileAttributes), context);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return true;
}

EntryLook LookAtEntry(const std::string& path, EntryKind& kind) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EntryLook::absent
                                                                          : EntryLook::failed;
  }
  kind = KindOf(data.dwFileAttributes);
  struct stat st;
  if (kind == kindUnknown) {
    kind = stat(path.c_str(), &st) != 0 ? kindOther
           : S_ISREG(st.st_mode)        ? kindFile
           : S_ISDIR(st.st_mode)        ? kindDirectory
                                        : kindOther;
  }
  return EntryLook::there;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(time(nullptr));
}
