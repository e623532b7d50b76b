// A drop file's bytes as --check reports them: its line ends counted, and its
// lines split by the door's own text rule (CR LF, a lone CR or a lone LF, up
// to a Ctrl-Z), so the lines shown are the lines the door would read.
#include "companions/check/file_facts.h"

FileFacts FactsOf(std::string_view bytes) {
  FileFacts facts;
  facts.utf8Bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  size_t end = bytes.find('\x1A');
  facts.ctrlZ = end != std::string_view::npos;
  bytes = bytes.substr(0, end);
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++facts.crLf;
      ++i;
    } else {
      ++(c == '\r' ? facts.cr : facts.lf);
    }
    facts.lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) facts.lines.push_back(line);
  return facts;
}

std::string LineEndsText(const FileFacts& facts) {
  struct Kind {
    int count;
    const char* name;
  } kinds[] = {{facts.crLf, "CR LF"}, {facts.lf, "LF"}, {facts.cr, "CR"}};
  int used = 0;
  const char* only = "";
  std::string mix;
  for (const Kind& kind : kinds) {
    if (kind.count == 0) continue;
    ++used;
    only = kind.name;
    mix += (mix.empty() ? "" : ", ") + std::to_string(kind.count) + " " + kind.name;
  }
  if (used == 0) return "no line end";
  if (used == 1) return std::string(only) + " line ends";
  return "mixed line ends (" + mix + ")";
}
