// kelvo-preview's command line, for any arguments. The input is the
// arguments, separated by NUL bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "companions/preview/preview_options.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t argumentsMax = 16;

bool SameOptions(const PreviewOptions& a, const PreviewOptions& b) {
  return a.count == b.count && a.userName == b.userName && a.screenLines == b.screenLines &&
         a.configPath == b.configPath && a.output == b.output && a.pngPath == b.pngPath &&
         a.help == b.help && a.version == b.version;
}

// The options written out in full, one long option each, the way the manual
// writes them.
std::vector<std::string> Written(const PreviewOptions& options) {
  std::vector<std::string> args = {"--count",  options.count,
                                   "--name",   options.userName,
                                   "--lines",  std::to_string(options.screenLines),
                                   "--config", options.configPath};
  // A --png before --utf8 or --cp437 leaves its file name behind.
  if (options.output == PreviewOutput::png || !options.pngPath.empty()) {
    args.insert(args.end(), {"--png", options.pngPath});
  }
  if (options.output == PreviewOutput::utf8) args.push_back("--utf8");
  if (options.output == PreviewOutput::cp437) args.push_back("--cp437");
  if (options.help) args.push_back("--help");
  if (options.version) args.push_back("--version");
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  for (std::string_view part :
       SplitInput(AsText(data, size), std::string_view("\0", 1), argumentsMax)) {
    args.emplace_back(part);
  }
  while (!args.empty() && args.back().empty()) args.pop_back();

  PreviewOptions options;
  std::string problem;
  if (!ParsePreviewOptions(args, options, problem)) {
    FUZZ_CHECK(!problem.empty());
    return 0;
  }
  FUZZ_CHECK(options.screenLines >= 0 && options.screenLines <= 255);
  // Nothing that a value can hold changes what the options say.
  PreviewOptions again;
  FUZZ_CHECK(ParsePreviewOptions(Written(options), again, problem));
  FUZZ_CHECK(SameOptions(options, again));
  return 0;
}
