// Whether the SysOp's terminal speaks UTF-8, as the locale says.
#pragma once

// The character set of the locale that the environment names for LC_CTYPE
// (LC_ALL, LC_CTYPE, LANG, in that order) is UTF-8. Decided once.
bool HostCharsetIsUtf8();
