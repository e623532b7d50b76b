// DOS file services on Linux files, shared by every machine: DOS names, the
// read-only attribute and DOS error codes. Only this file knows errno for files.
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/pc/board.h"
#include "platform/platform.h"

namespace {

// ENOENT for a name whose directory is missing is DOS error 3, not 2.
int MissingError(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return dosFileNotFound;
  struct stat st;
  std::string dir = path.substr(0, slash);
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dosPathNotFound;
  return dosFileNotFound;
}

int OpenError(const std::string& path, int err) {
  if (err == ENOENT) return MissingError(path);
  return DosErrorForFile(err);
}

bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

// The name as written, "\" turned to "/": what HostPathFor gives whenever
// every component exists exactly, found here without a look at each one.
std::string ExactPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// A name that ends in "\" names a directory, which DOS never opens,
// creates or deletes as a file.
bool NamesNoFile(std::string_view name) {
  return !name.empty() && (name.back() == '\\' || name.back() == '/');
}

// Finds the file that name stands for: the name as written when it is a
// regular file there, which costs one stat, else the case-insensitive match
// (a directory or a pipe of the name as written hides no file of another
// case). path is the host path and st what a stat of it found; the result is
// 0, or the errno of the stat that found nothing. When no other case is
// there either, the first look at the name as written stands, and with
// firstLookDecides a first look that failed for another reason than a
// missing name ends the search.
int LookUp(std::string_view name, bool firstLookDecides, std::string& path, struct stat& st) {
  path = ExactPath(name);
  bool exact = !path.empty() && stat(path.c_str(), &st) == 0;
  if (exact && S_ISREG(st.st_mode)) return 0;
  int exactError = exact || path.empty() ? 0 : errno;
  if (firstLookDecides && exactError != 0 && exactError != ENOENT && exactError != ENOTDIR) {
    return exactError;
  }
  std::string found = HostPathFor(name, exact ? std::string_view{} : std::string_view(path));
  if (found == path) return exactError;
  path = found;
  return stat(path.c_str(), &st) == 0 ? 0 : errno;
}

}  // namespace

// The door opens its files on every log-on, so the usual case costs one stat
// and one open; only a name not there as written goes through the
// case-insensitive match, which looks at each component.
int DosOpen(std::string_view name, DosAccess access, DosHandle& handle) {
  pc::Step();
  if (NamesNoFile(name)) return dosPathNotFound;
  std::string path;
  struct stat st;
  if (int error = LookUp(name, true, path, st); error != 0) return OpenError(path, error);
  // Only a regular file holds a DOS file's bytes. A named pipe would hold
  // the open or the first read until someone writes it, and a device's bytes
  // need not end: either is refused as a directory is.
  if (!S_ISREG(st.st_mode)) return dosAccessDenied;
  // Root may write anything; DOS may not write a read-only file.
  if (access != dosReadOnly && IsReadOnly(st)) return dosAccessDenied;
  int flags = access == dosReadOnly ? O_RDONLY : access == dosWriteOnly ? O_WRONLY : O_RDWR;
  int fd = open(path.c_str(), flags | dosOpenFlags);
  if (fd < 0) return OpenError(path, errno);
  handle = fd;
  return dosOk;
}

int DosCreate(std::string_view name, DosHandle& handle) {
  pc::Step();
  if (NamesNoFile(name)) return dosPathNotFound;
  std::string path;
  struct stat st;
  if (LookUp(name, false, path, st) == 0 && (NotWritable(st) || IsReadOnly(st))) {
    return dosAccessDenied;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | dosOpenFlags, 0666);
  // A create never misses the file itself: ENOENT is a missing directory,
  // in the name, behind a link, or a current directory that was removed.
  if (fd < 0) return errno == ENOENT ? dosPathNotFound : DosErrorForFile(errno);
  handle = fd;
  return dosOk;
}

int DosCreateNew(std::string_view name, DosHandle& handle) {
  pc::Step();
  if (NamesNoFile(name)) return dosPathNotFound;
  std::string path = FollowLinks(HostPathFor(name));
  // Written at its end, as DosOpenAppend's are: another node that finds the
  // file the moment it exists appends its record, which a write at offset 0
  // from here would overwrite.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | dosOpenFlags, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return dosFileExists;
    return errno == ENOENT ? dosPathNotFound : DosErrorForFile(errno);
  }
  handle = fd;
  return dosOk;
}

int DosOpenAppend(std::string_view name, DosHandle& handle) {
  pc::Step();
  if (NamesNoFile(name)) return dosPathNotFound;
  std::string path;
  struct stat st;
  if (int error = LookUp(name, false, path, st); error != 0) return OpenError(path, error);
  if (NotWritable(st) || IsReadOnly(st)) return dosAccessDenied;
  // O_APPEND keeps each record of two nodes appending at once whole.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | dosOpenFlags);
  if (fd < 0) return OpenError(path, errno);
  handle = fd;
  return dosOk;
}

int DosClose(DosHandle handle) {
  pc::Step();
  if (handle < 0) return dosInvalidHandle;
  if (close(handle) != 0) return DosErrorForFile(errno);
  return dosOk;
}

int DosDelete(std::string_view name) {
  pc::Step();
  if (NamesNoFile(name)) return dosPathNotFound;
  std::string path;
  struct stat st;
  if (int error = LookUp(name, false, path, st); error != 0) return OpenError(path, error);
  if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return dosAccessDenied;
  if (unlink(path.c_str()) != 0) return OpenError(path, errno);
  return dosOk;
}

int DosRead(DosHandle handle, void* buffer, size_t maxBytes, size_t& bytesRead) {
  pc::Step();
  bytesRead = 0;
  char* out = static_cast<char*>(buffer);
  while (bytesRead < maxBytes) {
    ssize_t got = read(handle, out + bytesRead, maxBytes - bytesRead);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EISDIR ? dosAccessDenied : errno == EBADF ? dosInvalidHandle : dosReadFault;
    }
    if (got == 0) break;
    bytesRead += static_cast<size_t>(got);
    // Only a regular file opens for reading, and a regular file gives less
    // than was asked only at its end: asking again would only return nothing.
    if (bytesRead < maxBytes) break;
  }
  return dosOk;
}

int DosWrite(DosHandle handle, const void* data, size_t bytes) {
  pc::Step();
  const char* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < bytes) {
    ssize_t put = write(handle, in + done, bytes - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? dosInvalidHandle : dosWriteFault;
    }
    if (put == 0) return dosWriteFault;
    done += static_cast<size_t>(put);
  }
  return dosOk;
}

int DosFileSize(DosHandle handle, uint32_t& bytes) {
  pc::Step();
  struct stat st;
  if (fstat(handle, &st) != 0) return DosErrorForFile(errno);
  // A DOS size is 32 bits; off_t is signed, and as wide as the build makes it.
  bytes = std::cmp_greater(st.st_size, UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return dosOk;
}
