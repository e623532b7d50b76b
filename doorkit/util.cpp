// The kit's small shared services.
#include "doorkit/util.h"

std::string Cut(std::string_view text, size_t maxChars) {
  return std::string(text.substr(0, maxChars));
}
