// What the fault-injection tests share: the sample node with a fault put
// into it, many runs of kelvo at once, and the error log's records.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/kelvo_process.h"

namespace e2e {

// The sample node: a major milestone (1000 log-ons) and a local caller.
NodeFiles SampleNode();
NodeFiles Without(NodeFiles files, const std::string& name);
// Writes files into an existing directory.
void WriteNodeFiles(const std::string& directory, const NodeFiles& files);

// kelvo once in each directory, all at the same time; the runs in order.
std::vector<KelvoRun> RunKelvoInEach(const std::vector<std::string>& directories);

// The text split at every lineEnd; a last piece without one is kept.
std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd = "\r\n");

// The log cut into its four-line records; false when the text is not whole
// records, each a dated head, an ERROR line, the message and an empty line.
bool SplitRecords(const std::string& log, std::vector<std::string>& records);

// The fatal report's code on the console, -1 when there is none.
int FatalCodeIn(const std::string& output);

// kelvo with tests/preload/signal_before_sleep.cpp, which raises signalNumber
// in the instant before the sleep that variable names: SIGNAL_BEFORE_SLEEP,
// the first timed sleep of a second or more; SIGNAL_BEFORE_WRITE_WAIT, the
// first wait for room to write.
Environment SignalBeforeSleep(const std::string& variable, int signalNumber);

// Whether that library reaches kelvo's sleeps: it wraps this machine's
// poll(), ppoll() and nanosleep(), and under qemu-user those are the
// emulator's, while another machine's kelvo sleeps in system calls the
// emulator makes itself, which no preload reaches.
bool PreloadReachesSleeps();

}  // namespace e2e
