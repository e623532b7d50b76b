#include "support/file_kinds.h"

#include <cstdio>
#include <filesystem>

std::string SymbolicLinksHere() {
  return "Windows: no symbolic links for an unprivileged process";
}

std::string MakeSymbolicLink(const std::string&, const std::string&) {
  return SymbolicLinksHere();
}

std::string MakeNamedPipe(const std::string&) {
  return "Windows: no named pipes in the file system";
}

int OpenBothEnds(const std::string&) {
  return -1;
}

void CloseDescriptor(int) {}

bool SetModifiedAnHourAgo(const std::string&) {
  return false;
}

std::string CurrentDirectoryRemovable() {
  return "Windows: the current directory cannot be removed";
}

// A name written in one case and looked for in another.
std::string CaseSensitiveHere() {
  std::FILE* file = std::fopen("case-probe", "wb");
  if (file != nullptr) std::fclose(file);
  std::error_code ignored;
  bool folds = std::filesystem::exists("CASE-PROBE", ignored);
  std::filesystem::remove("case-probe", ignored);
  return folds ? "Windows: the file system does not tell names apart by case" : "";
}
