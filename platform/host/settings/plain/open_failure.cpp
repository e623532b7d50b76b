// The DOS error code, and so the exit code, for a line that cannot be opened.
#include "platform/host/settings/plain/open_failure.h"

#include <errno.h>

#include "platform/platform.h"

int DosCodeForOpenErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ECONNREFUSED:
      return dosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dosPathNotFound;
    case EMFILE:
    case ENFILE:
      return dosTooManyOpenFiles;
    case EBADF:
      return dosInvalidHandle;
    default:
      return dosAccessDenied;
  }
}

bool ConnectionMadeThenLost(int err) {
  return err == ECONNRESET;
}
