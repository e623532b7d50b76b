// The DOS file layer's system calls on Windows. Its file systems match names
// without regard to case themselves, so the name as written is nearly always
// found at once; the directory is read only for a name that is not there.
#include "platform/dos/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <windows.h>

// Binary: a drop file's CR LF is the door's to read, and its logs' to write.
const int dosOpenFlags = O_BINARY | O_NOINHERIT;

std::string FollowLinks(std::string path) {
  return path;
}

bool NotWritable(const struct stat& st) {
  return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode);
}

bool NoRoomError(int err) {
  return err == ENOSPC || err == EFBIG;
}

void ForEachEntryName(const std::string& dir, void (*take)(const char* name, void* context),
                      void* context) {
  std::string pattern = (dir.empty() ? std::string(".") : dir) + "\\*";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    take(entry.cFileName, context);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}
