// kelvo-preview's command line.
#include "companions/preview/preview_options.h"

#include <cstddef>
#include <iterator>

#include "platform/host/settings/plain/quoted_text.h"

const char* const previewUsage =
    "Usage: kelvo-preview [OPTION]...\n"
    "Shows the screen that the kelvo door draws for a caller, made by the door's\n"
    "own decision and screen code on a simulated PC, without a call.\n"
    "\n"
    "  -n, --count N       the caller's log-on count, DOOR.SYS line 16 (1000)\n"
    "  -u, --name NAME     the caller's name (Sample Caller)\n"
    "  -l, --lines N       the caller's screen length, 0 to 255 (24, the length\n"
    "                      the door has from SFDoors.Dat)\n"
    "  -c, --config FILE   the ZAKELVO.CFG to use (./ZAKELVO.CFG)\n"
    "      --cp437         write the caller's bytes as they are, in the PC's\n"
    "                      character set\n"
    "      --utf8          the caller's bytes translated for a UTF-8 terminal\n"
    "                      (the default)\n"
    "      --png FILE      a picture of the caller's screen, made by ansilove\n"
    "  -h, --help          show this text and exit\n"
    "      --version       show the version and exit\n"
    "\n"
    "Exit codes: 0 shown; 1 wrong usage; 2 the configuration file cannot be read,\n"
    "or the picture cannot be made; 3 the count is no milestone.\n";

namespace {

enum class OptionKind { count, name, lines, config, cp437, utf8, png, help, version };

struct OptionRow {
  const char* shortName;  // empty when there is none
  const char* longName;
  OptionKind kind;
  bool takesValue;
};

constexpr OptionRow optionTable[] = {
    {"-n", "--count", OptionKind::count, true},    {"-u", "--name", OptionKind::name, true},
    {"-l", "--lines", OptionKind::lines, true},    {"-c", "--config", OptionKind::config, true},
    {"", "--cp437", OptionKind::cp437, false},     {"", "--utf8", OptionKind::utf8, false},
    {"", "--png", OptionKind::png, true},          {"-h", "--help", OptionKind::help, false},
    {"", "--version", OptionKind::version, false},
};
static_assert(std::size(optionTable) == 9);

const OptionRow* FindOption(const std::string& arg) {
  for (const OptionRow& row : optionTable) {
    if (arg == row.longName || (*row.shortName != '\0' && arg == row.shortName)) return &row;
  }
  return nullptr;
}

bool SmallNumber(const std::string& text, int limit, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

bool Apply(const OptionRow& row, const std::string& value, PreviewOptions& options,
           std::string& problem) {
  switch (row.kind) {
    case OptionKind::count:
      options.count = value;
      return true;
    case OptionKind::name:
      options.userName = value;
      return true;
    case OptionKind::lines:
      if (!SmallNumber(value, 255, options.screenLines)) {
        problem = std::string(row.longName) + " takes a number from 0 to 255, not " +
                  QuotedExcerpt(value);
        return false;
      }
      return true;
    case OptionKind::config:
      options.configPath = value;
      return true;
    case OptionKind::cp437:
      options.output = PreviewOutput::cp437;
      return true;
    case OptionKind::utf8:
      options.output = PreviewOutput::utf8;
      return true;
    case OptionKind::png:
      options.output = PreviewOutput::png;
      options.pngPath = value;
      return true;
    case OptionKind::help:
      options.help = true;
      return true;
    case OptionKind::version:
      options.version = true;
      return true;
  }
  return false;
}

}  // namespace

bool ParsePreviewOptions(const std::vector<std::string>& args, PreviewOptions& options,
                         std::string& problem) {
  options = PreviewOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    size_t equals = arg.find('=');
    bool inlineValue = arg.starts_with("--") && equals != std::string::npos;
    if (inlineValue) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionRow* row = FindOption(arg);
    if (row == nullptr) {
      problem = "unknown option " + SafeExcerpt(args[i]);
      return false;
    }
    if (row->takesValue && !inlineValue) {
      if (i + 1 == args.size()) {
        problem = arg + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!row->takesValue && inlineValue) {
      problem = arg + " takes no value";
      return false;
    }
    if (!Apply(*row, value, options, problem)) return false;
  }
  return true;
}
