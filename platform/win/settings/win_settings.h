// The KELVO_ settings on Windows, read from the environment once, and the
// report of a setting that cannot be used.
#pragma once

#include <string>

#include "platform/host/settings/plain/machine_settings.h"

// Read on the first call; the same record afterwards.
const HostSettings& WinSettings();

// The board logs standard error and the sysop may watch the console: the
// report goes to both, once where they are the same.
void WinReportSettingFailure(const std::string& text);
