// The door's own decision and screen code, run on the scripted machine for a
// caller that the preview makes up.
#pragma once

#include <cstdint>
#include <string>

#include "companions/preview/preview_options.h"

struct PreviewResult {
  bool milestone = false;
  bool major = false;
  int32_t minorInterval = 0;  // as the door understood ZAKELVO.CFG
  int32_t majorInterval = 0;
  std::string callerStream;  // every byte the door sent on the caller's line
  std::string console;       // the local console, status line and all
};

// Runs the door on a node holding a DOOR.SYS with the count, configBytes as
// ZAKELVO.CFG and an SFDoors.Dat for the caller on COM1; a key ends the
// screen. The scripted machine's directory is removed and the current
// directory restored afterwards. Throws scripted::ScriptError when the door
// waits for something no script brings.
PreviewResult RunPreview(const PreviewOptions& options, const std::string& configBytes);
