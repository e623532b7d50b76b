// The kit's small shared services: the smaller of two words, time marks on
// the BIOS tick count, two file probes, and a wait through the BIOS.
#pragma once

#include <cstdint>
#include <string>

uint16_t MinWord(uint16_t a, uint16_t b);

// A time mark is a copy of the BIOS tick count, held by the waiting caller.
void MarkTime(uint32_t& mark);
// More than limitSeconds whole seconds have passed since mark.
bool SecondsSince(const uint32_t& mark, uint16_t limitSeconds);
// The tick count at which SecondsSince(mark, limitSeconds) turns true, for
// a waiting loop's IdleUntilTick.
uint32_t SecondsDeadline(const uint32_t& mark, uint16_t limitSeconds);

// The file opens for reading and writing (so a read-only file counts as missing).
bool FileExists(const std::string& name);
// A file of this name exists or can be created; the directory is left as it was.
bool PathUsable(const std::string& name);

// Waits count milliseconds through the BIOS wait service.
void BiosDelay(uint16_t count);

// text cut to its first maxChars characters: how a counted text stores a value.
std::string Cut(std::string_view text, size_t maxChars);
