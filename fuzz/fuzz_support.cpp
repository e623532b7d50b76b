// What every fuzz target shares: the rule check and the input's parts.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void FuzzRuleBroken(const char* rule, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
  std::abort();
}

std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string_view> SplitInput(std::string_view input, std::string_view separator,
                                         size_t parts) {
  std::vector<std::string_view> result;
  while (result.size() + 1 < parts) {
    size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    result.push_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
  result.push_back(input);
  result.resize(parts);
  return result;
}

std::vector<std::string> DosTextLines(std::string_view bytes, size_t maxChars) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    lines.emplace_back(bytes.substr(start, std::min(end - start, maxChars)));
    start = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

std::string LineOf(const std::vector<std::string>& lines, size_t n) {
  return n >= 1 && n <= lines.size() ? lines[n - 1] : "";
}
