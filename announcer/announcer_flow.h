// The steps of the announcer's flow, each setting its part of `announcer`.
// RunAnnouncer calls them in this order.
#pragma once

#include <cstdint>
#include <string>

// The log-on count taken when line 16 of DOOR.SYS does not convert.
inline constexpr int32_t unreadableCount = 100000;

// The lines 1 to 5 that a configuration file ending early leaves out.
inline constexpr const char* configDefaultTable[] = {
    "100",
    "1000",
    "this BBS",
    "Thank you for your continued support.",
    "You are one of the major users.",
};
static_assert(sizeof configDefaultTable / sizeof configDefaultTable[0] == 5);

// Removes characters from the end of text until its last one is a digit.
void TrimToLastDigit(std::string& text);

// Line 16 of DOOR.SYS into countText and logOnCount (100000 when it does not
// convert). False when DOOR.SYS cannot be opened or read.
bool ReadLogOnCount();

// Up to 8 lines of ZAKELVO.CFG into configLines, then the defaults for the
// lines missing at its end. False when ZAKELVO.CFG cannot be opened or read.
bool ReadConfiguration();

// ReadConfiguration in its two steps: the file's lines as it holds them
// (configLineCount is how many), then the defaults after them.
bool ReadConfigurationLines();
void ApplyConfigDefaults();

// The intervals from configuration lines 1 and 2, then minorHit and majorHit.
void DecideMilestone();
