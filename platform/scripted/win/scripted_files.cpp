// The scripted machine's directory on Windows, for the unit tests under
// wine: made under the temporary directory and emptied whole for every
// restart. Nothing is kept over a restart, as the Linux files are for the
// fuzzers' speed; the program finds the directory emptied either way.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/scripted/scripted.h"
#include "platform/scripted/scripted_devices.h"

namespace scripted {

std::string MakeDirectory() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path directory =
        base / ("kelvo-test-" + std::to_string(std::rand()) + "-" + std::to_string(attempt));
    std::error_code error;
    if (std::filesystem::create_directory(directory, error)) return directory.string();
  }
}

void RemoveDirectory(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void ForgetFiles() {}

void EmptyDirectory(const std::string& directory) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

void SettleFiles() {}

void WriteFile(const std::string& name, std::string_view bytes) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string ReadFile(const std::string& name) {
  std::string bytes;
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool FileIsThere(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(name, ignored);
}

}  // namespace scripted
