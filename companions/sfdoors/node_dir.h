// The node directory as the door sees it: names in any case, whole files,
// and a write that replaces a file in one step.
#pragma once

#include <string>
#include <vector>

#include "companions/files/regular_file.h"

std::string PathIn(const std::string& dir, const std::string& name);

// The entries of dir whose names equal name but for case and that are
// regular files (or links to them), the only kind the door reads, in byte
// order; others, when given, gets the entries of any other kind. False, with
// errno's code, when dir cannot be read.
bool NamesLike(const std::string& dir, const std::string& name, std::vector<std::string>& found,
               int& error, std::vector<std::string>* others = nullptr);

// The entry the door opens for name among the regular files NamesLike found:
// the exact name, else the first in byte order; empty when there is none.
std::string DoorsChoice(const std::string& name, const std::vector<std::string>& alike);

// The file's bytes, when it is a regular file of at most dropFileMaxBytes.
// False, with why (errno's text, the kind of entry, or its size), otherwise.
// Opening never waits, so a named pipe cannot hold the program.
bool ReadNodeFile(const std::string& path, std::string& text, std::string& failure);

// True when the file at older was last changed before the one at newer.
bool ChangedBefore(const std::string& older, const std::string& newer);

// Writes text to dir/name through a temporary file renamed over it, so the
// door never finds half a file. False, with a reason, when that fails.
bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& text,
                 std::string& failure);
