// The scripted machine's directory: made under TMPDIR, emptied for every
// restart, and the files a script writes. Fuzzing restarts the machine for
// every input, and on Linux a file created and unlinked again costs several
// times what rewriting it costs, so a file that the last script wrote and
// that is still there, untouched in kind, is kept over a restart for the
// next script to rewrite in place; whatever the next script does not write
// again is removed before the program's first operation. The program finds
// the directory exactly as if it had been emptied.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scripted/scripted.h"
#include "platform/scripted/scripted_devices.h"

namespace {

// A file a script wrote, held open.
struct KeptFile {
  std::string name;
  int fd = -1;
  ino_t inode = 0;
  mode_t mode = 0;
  off_t size = 0;        // as the restart found it
  bool pending = false;  // kept over a restart; no script has written it since
};

std::vector<KeptFile> keptFiles;
bool filesPending = false;

void Forget(size_t index) {
  close(keptFiles[index].fd);
  keptFiles.erase(keptFiles.begin() + static_cast<std::ptrdiff_t>(index));
}

// The kept file that the entry still is: the same inode, a plain file of the
// mode it was written with, with no other name.
bool StillKept(const dirent64& entry) {
  if (entry.d_type != DT_REG) return false;
  for (KeptFile& file : keptFiles) {
    if (file.name != entry.d_name || file.inode != entry.d_ino) continue;
    struct stat st;
    if (fstat(file.fd, &st) != 0 || st.st_nlink != 1 || st.st_mode != file.mode) return false;
    file.size = st.st_size;
    file.pending = true;
    return true;
  }
  return false;
}

// Removes what the directory open as fd holds, and the directories in it, by
// system calls alone (opendir's buffer and std::filesystem cost more than
// the removal). A run may have left a directory without permissions: it gets
// them back. At the top, the kept files stay.
void EmptyDirectoryAt(int fd, bool top) {
  alignas(dirent64) char buffer[4096];
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (long at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
      if (top && StillKept(*entry)) continue;
      if (unlinkat(fd, name, 0) == 0) continue;
      fchmodat(fd, name, S_IRWXU, 0);
      int inner = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      EmptyDirectoryAt(inner, false);
      close(inner);
      unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Whether the file holds bytes already, read back: cheaper than writing
// them again, and most scripts write the same files on every run.
bool Holds(const KeptFile& file, std::string_view bytes) {
  if (file.size != static_cast<off_t>(bytes.size())) return false;
  char buffer[4096];
  for (size_t done = 0; done < bytes.size();) {
    size_t part = std::min(sizeof buffer, bytes.size() - done);
    ssize_t got = pread(file.fd, buffer, part, static_cast<off_t>(done));
    if (got <= 0 ||
        bytes.compare(done, static_cast<size_t>(got), buffer, static_cast<size_t>(got)) != 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

KeptFile* Kept(const std::string& name) {
  for (KeptFile& file : keptFiles) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace

namespace scripted {

std::string MakeDirectory() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvo-test-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) return pattern;
  pattern = "/tmp/kelvo-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  return pattern;
}

void RemoveDirectory(const std::string& directory) {
  ForgetFiles();
  std::error_code ignored;
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(directory, ignored);
}

void ForgetFiles() {
  while (!keptFiles.empty()) Forget(keptFiles.size() - 1);
  filesPending = false;
}

void EmptyDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ForgetFiles();
  for (KeptFile& file : keptFiles) file.pending = false;
  EmptyDirectoryAt(fd, true);
  close(fd);
  // A kept file the directory no longer holds as it was is no longer kept.
  for (size_t i = keptFiles.size(); i-- > 0;) {
    if (!keptFiles[i].pending) Forget(i);
  }
  filesPending = !keptFiles.empty();
}

void SettleFiles() {
  if (!filesPending) return;
  filesPending = false;
  for (size_t i = keptFiles.size(); i-- > 0;) {
    if (!keptFiles[i].pending) continue;
    unlink(keptFiles[i].name.c_str());
    Forget(i);
  }
}

void WriteFile(const std::string& name, std::string_view bytes) {
  if (KeptFile* file = Kept(name); file != nullptr && file->pending) {
    file->pending = false;
    if (Holds(*file, bytes)) return;
    if (WriteAll(file->fd, bytes) && ftruncate(file->fd, static_cast<off_t>(bytes.size())) == 0) {
      return;
    }
  }
  SettleFiles();
  if (KeptFile* file = Kept(name)) Forget(static_cast<size_t>(file - keptFiles.data()));
  // Open for reading too, so that a restart can read back what is there.
  int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES) fd = open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return;
  bool written = WriteAll(fd, bytes);
  struct stat st;
  // Only a file of the machine's own directory is kept, by its name there.
  if (!written || name.find('/') != std::string::npos || fstat(fd, &st) != 0) {
    close(fd);
    return;
  }
  keptFiles.push_back({name, fd, st.st_ino, st.st_mode, st.st_size, false});
}

std::string ReadFile(const std::string& name) {
  SettleFiles();
  std::string bytes;
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

bool FileIsThere(const std::string& name) {
  SettleFiles();
  return std::filesystem::exists(name);
}

}  // namespace scripted
