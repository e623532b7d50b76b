// Running session setup on the scripted machine, and reading what a fatal
// report left on its console.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/setup/init_door.h"

// InitDoorWithSwitches with the program's own texts. The exit code, or -1
// when setup returned.
int RunSetup(const std::vector<std::string_view>& switches, std::string_view hofFileName = "",
             const SwitchCharSet& extraSwitchChars = {});

struct FatalReport {
  int code = -1;        // -1: no report on the console
  std::string message;  // the line after the ERROR line; empty for a code without one
};

FatalReport ReportOnConsole();

// A drop file's text: lines 1 to the highest number given, each given line
// as written, every other line "line N", each ended by lineEnd.
std::string DropFileText(const std::map<int, std::string>& lines,
                         std::string_view lineEnd = "\r\n");
