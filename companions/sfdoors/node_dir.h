// The node directory as the door sees it: names in any case, whole files,
// and a write that replaces a file in one step.
#pragma once

#include <string>
#include <vector>

std::string PathIn(const std::string& dir, const std::string& name);

// The entries of dir whose names equal name but for case, in directory order.
// False, with errno's code, when dir cannot be read.
bool NamesLike(const std::string& dir, const std::string& name, std::vector<std::string>& found,
               int& error);

// The entry the door opens for name: the exact name, else the first entry
// that equals it but for case; empty when there is none.
std::string DoorsChoice(const std::string& name, const std::vector<std::string>& alike);

bool ReadWholeFile(const std::string& path, std::string& text, int& error);

// True when the file at older was last changed before the one at newer.
bool ChangedBefore(const std::string& older, const std::string& newer);

// Writes text to dir/name through a temporary file renamed over it, so the
// door never finds half a file. False, with a reason, when that fails.
bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& text,
                 std::string& failure);
