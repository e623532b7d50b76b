// What kelvo --check says of a drop file's bytes: a byte-order mark, its
// line ends, its lines as the door's text reading splits them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FileFacts {
  bool utf8Bom = false;
  bool ctrlZ = false;  // a Ctrl-Z ends the text before the file's end
  int crLf = 0, lf = 0, cr = 0;
  std::vector<std::string> lines;  // whole, up to the end or a Ctrl-Z
};

// CR LF, a lone CR and a lone LF each end a line; Ctrl-Z ends the text.
FileFacts FactsOf(std::string_view bytes);

// "CR LF line ends", "LF line ends", "mixed line ends (3 CR LF, 1 LF)", "no line end".
std::string LineEndsText(const FileFacts& facts);
