// The kinds of entry a DOS file test puts under a file's name where the
// system has them: a symbolic link, a named pipe. One file of these for each
// system (support/linux/, support/win/); on Windows, which has neither for
// these tests, each says so, and the test skips with that reason.
#pragma once

#include <string>

// Empty where the system has symbolic links; otherwise why not.
std::string SymbolicLinksHere();

// Empty when made; otherwise why not, for the skip.
std::string MakeSymbolicLink(const std::string& target, const std::string& path);
std::string MakeNamedPipe(const std::string& path);

// The named pipe at path opened for both ends without waiting, so that no
// open of it waits; -1 when it cannot be. CloseDescriptor lets it go.
int OpenBothEnds(const std::string& path);
void CloseDescriptor(int fd);

// Why the current directory cannot be removed while it is current (Windows
// holds it), or empty where it can.
std::string CurrentDirectoryRemovable();

// Sets path's modification time an hour back, as an unchanged folder's is;
// false where it cannot be set.
bool SetModifiedAnHourAgo(const std::string& path);

// Empty when the current directory tells names apart by case; otherwise why
// not, for the skip.
std::string CaseSensitiveHere();
