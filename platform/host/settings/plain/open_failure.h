// Why a line could not be opened, as a sysop reads it and as a DOS program
// ends: "KELVO_COM2=/dev/ttyS9: No such file or directory", exit code 2.
#pragma once

// The DOS error whose number is the exit code for a line that failed to open
// with this errno: 2 file not found (also nobody listening), 3 path not
// found, 4 too many open files, 5 access denied (also any other failure),
// 6 invalid handle (fd:N not open).
int DosCodeForOpenErrno(int err);

// A connect that ended in err reached a listener that took the connection and
// then dropped it (ECONNRESET): a line that opened and was lost, not one that
// could not be opened (ECONNREFUSED: nobody listening).
bool ConnectionMadeThenLost(int err);
