// A file's or a setting's value as a message for people shows it: what a
// terminal would take as a command or show as nothing (control characters,
// escape sequences, a byte-order mark, zero-width and direction marks, bytes
// that are no UTF-8) is written as \xNN, so a message stays one line that
// shows every byte; and a long value is cut, so a drop file's 100 KB line
// gives a message of a line's length. The door's messages, kelvo --check and
// every companion quote through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A value read from a file (a drop file's line): its first 40 characters.
constexpr size_t excerptMaxChars = 40;
// A setting's value, most often a path: long enough for any real one.
constexpr size_t settingMaxChars = 160;

// In double quotes, its first maxChars characters, what would not show as
// \xNN and a backslash or quote escaped; a longer text ends in "..." and its
// length: "COM1:", "\xEF\xBB\xBFCOM1:", "xxxx"... (70000 bytes).
std::string QuotedExcerpt(std::string_view text, size_t maxChars = excerptMaxChars);

// The same without the quotes, for a value that follows "NAME=" or a path in
// a message: a text that shows as it is stays unchanged but for a backslash,
// written \\ (so \x1B can only mean the byte).
std::string SafeExcerpt(std::string_view text, size_t maxChars = settingMaxChars);
