// DOOR32.SYS, the drop file in which a board hands a native door its caller's
// line: line 1 the kind of line (0 local, 1 serial, 2 telnet), line 2 the
// handle. What the door makes of them, as the boards that write it mean them.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/settings/plain/line_wiring.h"

constexpr const char* door32SysName = "DOOR32.SYS";
extern const char* const door32KindReason;

// Lines 1 to 3 as the file holds them, blanks around them taken off.
struct Door32Sys {
  std::string kindText;
  std::string handleText;
  std::string baudText;
  int lines = 0;  // how many lines the file has, up to 3
};

// The file's text: CR LF, a lone LF or a lone CR end a line, a Ctrl-Z ends
// the text, and a UTF-8 byte-order mark before line 1 is no part of it.
Door32Sys ReadDoor32Text(std::string_view text);

// What the door knows of the descriptor that line 2 names.
struct Door32Handle {
  bool open = false;
  bool socket = false;
};

// Why the file names no line: its line number, the value there, the reason.
struct Door32Problem {
  int line = 0;
  std::string value;
  std::string reason;
};

// Line 1 as a kind of line: 0 local, 1 serial, 2 telnet; -1 for anything else.
int Door32Kind(const Door32Sys& file);

// The descriptor line 2 names, or -1 when it names none.
int Door32HandleNumber(const Door32Sys& file);

// The line as a wiring (lineStdio or lineFd), or false with the problem.
// Kind 0, which Synchronet's and WWIV's standard I/O doors get, and handle 0
// or 1, Mystic's standard input and output on Unix, are standard I/O; kind 1
// or 2 with an open descriptor is that descriptor, and kind 2 must be a
// socket. telnet is what the setting asked for (telnet:door32).
bool Door32Wiring(const Door32Sys& file, const Door32Handle& handle, bool telnet,
                  LineWiring& wiring, Door32Problem& problem);

// "line 2: 77 is not an open descriptor", for a message after the file's name;
// the value shown safely and cut as a drop file's line is (SafeExcerpt).
std::string Door32ProblemText(const Door32Problem& problem);
