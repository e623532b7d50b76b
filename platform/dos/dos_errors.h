// DOS error codes for the C library's errno: one table for the two kinds of
// thing the door opens, a DOS file (platform/dos/) and a caller's line or the
// console (platform/host/). Where an errno means one thing for a file and
// another for a line, its row says both.
#pragma once

// The DOS error for a file operation that failed with err: 2 file not found,
// 3 path not found, 4 too many open files, 5 access denied (also any failure
// the table does not name), 6 invalid handle, 101 a write cut short for want
// of room.
int DosErrorForFile(int err);

// The DOS error, and so the exit code, for a line or a console that could not
// be opened with err: as for a file, but nobody answering (no device behind
// the name, nobody listening) is 2, file not found, as a missing name is.
int DosErrorForLine(int err);
