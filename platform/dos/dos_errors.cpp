// The one errno table of the DOS layer and of the host's lines.
#include "platform/dos/dos_errors.h"

#include <errno.h>

#include "platform/platform.h"

namespace {

struct ErrnoRow {
  int err;
  int forFile;
  int forLine;
};

constexpr ErrnoRow errnoTable[] = {
    {ENOENT, dosFileNotFound, dosFileNotFound},
    {ENOTDIR, dosPathNotFound, dosPathNotFound},
    {ENAMETOOLONG, dosPathNotFound, dosPathNotFound},
    {ELOOP, dosPathNotFound, dosPathNotFound},
    {EMFILE, dosTooManyOpenFiles, dosTooManyOpenFiles},
    {ENFILE, dosTooManyOpenFiles, dosTooManyOpenFiles},
    {EBADF, dosInvalidHandle, dosInvalidHandle},
    // Nobody at the other end: a device name with no device behind it, a
    // listener that is not there. A file under such a name is no file the
    // door may use.
    {ENXIO, dosAccessDenied, dosFileNotFound},
    {ENODEV, dosAccessDenied, dosFileNotFound},
    {ECONNREFUSED, dosAccessDenied, dosFileNotFound},
    // A write cut short for want of room; no line's open ends so.
    {ENOSPC, dosWriteFault, dosAccessDenied},
#ifdef EDQUOT
    {EDQUOT, dosWriteFault, dosAccessDenied},
#endif
    {EFBIG, dosWriteFault, dosAccessDenied},
};

const ErrnoRow* RowOf(int err) {
  for (const ErrnoRow& row : errnoTable) {
    if (row.err == err) return &row;
  }
  return nullptr;
}

}  // namespace

int DosErrorForFile(int err) {
  const ErrnoRow* row = RowOf(err);
  return row != nullptr ? row->forFile : dosAccessDenied;
}

int DosErrorForLine(int err) {
  const ErrnoRow* row = RowOf(err);
  return row != nullptr ? row->forLine : dosAccessDenied;
}
