// The console's path as KELVO_CONSOLE names it, opened only when first used,
// and a setting's failure reported there and on standard error. Below the
// lines, so that a line that cannot be opened is reported the same way.
#pragma once

#include <string>

// From now on the console is KELVO_CONSOLE's path, opened by
// HostConsoleOpenWhenUsed, so that a call without a milestone, which writes
// nothing, opens nothing.
void HostConsolePathWhenUsed();

// Before every console write: opens the console's path the first time. A
// path that cannot be opened ends the program, with the setting named.
void HostConsoleOpenWhenUsed();

// A line, console or keyboard that cannot be opened, or a setting that cannot
// be understood ("KELVO_COM2=/dev/ttyS9: No such file or directory"): on
// standard error, which boards log, and on the local console, once where the
// two are the same.
void HostReportSettingFailure(const std::string& text);
