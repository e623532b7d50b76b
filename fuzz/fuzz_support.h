// What the fuzz targets share: a fresh scripted machine and fresh door state
// for every input, the checks that turn a broken rule into a crash that
// libFuzzer reports, and plain references for reading DOS text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Aborts with the rule's text when it does not hold.
#define FUZZ_CHECK(rule) ((rule) ? (void)0 : FuzzRuleBroken(#rule, __FILE__, __LINE__))
[[noreturn]] void FuzzRuleBroken(const char* rule, const char* file, int line);

// The scripted machine at power-on in its one directory, emptied, and the
// door's records as at program start.
void StartRun();

// Writes a file of the run's directory, or of a directory in it, which it
// makes first: only the layouts whose file lies in one get that directory,
// since making and removing it again costs more than the rest of their
// file work.
void WriteRunFile(const std::string& name, std::string_view bytes);

// The input as text.
std::string_view AsText(const uint8_t* data, size_t size);

// The input cut into parts at every separator; missing parts are empty.
std::vector<std::string_view> SplitInput(std::string_view input, std::string_view separator,
                                         size_t parts);

// The lines a DOS text reader yields, written the plain way: the text ends at
// its first Ctrl-Z, CR, CR LF and a lone LF end a line, a final line without
// an end counts, and each line keeps its first maxChars characters.
std::vector<std::string> DosTextLines(std::string_view bytes, size_t maxChars);

// Line n (from 1) of lines, empty beyond their end.
std::string LineOf(const std::vector<std::string>& lines, size_t n);

// The code of the fatal report on the scripted console, -1 when there is
// none; a report must begin by clearing the screen.
int FatalCodeOnConsole();

// The rules of the session record that InitDoor leaves behind it.
void CheckSettledSession();
