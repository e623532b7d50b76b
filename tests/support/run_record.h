// The byte-for-byte record of a test's runs of the built programs: with
// KELVO_TEST_RECORD naming a directory, every run the test harness waits out
// leaves there what it sent on each of its streams (the caller's line, the
// console, standard error), its exit status and the files of its directory,
// so that two builds' records can be compared whole (tests/record-bytes.sh).
// Without the setting nothing is written and nothing is slower.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace run_record {

// A stream's name ("line", "console", "errors") and every byte it carried.
using Streams = std::vector<std::pair<std::string, std::string_view>>;

// Notes one run of the current test: what started it (kind), its exit code
// (or 128 + the signal), its streams and, when directory is not empty, the
// files in and below it. Runs are numbered in the order they end.
void Record(const std::string& kind, int exitCode, const Streams& streams,
            const std::string& directory);

// What is truly different from run to run, replaced by a fixed mark: the
// temporary directories' names (mkdtemp's six letters), the pty's number,
// the loopback port, and the wall-clock time of an error-log record. Kept
// apart so that the masks are one list.
std::string Masked(std::string bytes);

}  // namespace run_record
