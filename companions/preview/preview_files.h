// kelvo-preview's files: the picture it writes, and the private directory
// where ansilove works.
#pragma once

#include <string>

// Writes bytes to path, created or emptied, every write and the close
// checked, so a full disk or /dev/full is a failure; a file that this call
// created is removed again when it fails.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& failure);

// A directory of its own under TMPDIR (else /tmp), made by mkdtemp so that
// no other user can have put anything in it, removed with its files at the
// end.
class PrivateDirectory {
 public:
  PrivateDirectory() = default;
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  // False, with the reason naming the directory it was to go in.
  bool Make(std::string& failure);
  // Creates name in it with bytes, never through a link or over a file.
  bool Create(const std::string& name, const std::string& bytes, std::string& failure);
  std::string PathOf(const std::string& name) const { return path + "/" + name; }

 private:
  std::string path;
};
