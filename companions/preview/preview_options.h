// kelvo-preview's command line.
#pragma once

#include <string>
#include <vector>

enum class PreviewOutput { utf8, cp437, png };

struct PreviewOptions {
  std::string count = "1000";  // DOOR.SYS line 16, as the board would write it
  std::string userName = "Sample Caller";
  int screenLines = 24;  // what the door has from SFDoors.Dat, which carries none
  std::string configPath = "ZAKELVO.CFG";
  PreviewOutput output = PreviewOutput::utf8;
  std::string pngPath;  // for PreviewOutput::png
  bool help = false;
  bool version = false;
};

extern const char* const previewUsage;

// False, with the reason, when the arguments are not a valid command line.
bool ParsePreviewOptions(const std::vector<std::string>& args, PreviewOptions& options,
                         std::string& problem);
