// kelvo-preview: the screen a caller would get from the kelvo door, made by
// the door's own decision and screen code on the scripted machine.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/files/regular_file.h"
#include "companions/preview/preview_files.h"
#include "companions/preview/preview_options.h"
#include "companions/preview/preview_run.h"
#include "kelvo_version.h"
#include "platform/host/console/plain/console_translate.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr int exitShown = 0;
constexpr int exitUsage = 1;
constexpr int exitFailed = 2;
constexpr int exitNoMilestone = 3;

constexpr const char* program = "kelvo-preview";

void Say(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

bool WriteOut(const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

// What a UTF-8 terminal needs to show what a caller's ANSI terminal shows:
// the PC's characters as Unicode and the cursor home after a clear. The
// attributes are reset at the end so the shell's prompt keeps its colours.
std::string ForUtf8Terminal(const std::string& stream) {
  ConsoleTranslation translation;
  translation.toUtf8 = true;
  translation.homeAfterClear = true;
  std::string shown;
  TranslateConsoleBytes(translation, stream, shown);
  return shown + "\x1b[0m";
}

// ansilove reads the stream from a file named like ANSI art and writes the
// picture, both in a directory of this run's own; its own messages are kept
// off unless it fails. The picture is then copied where it was asked for, so
// that a write that fails there (ansilove says nothing of a full disk) is
// seen.
bool RunAnsilove(const std::string& ansPath, const std::string& pngPath) {
  pid_t pid = fork();
  if (pid == 0) {
    execlp("ansilove", "ansilove", "-q", "-t", "ans", "-o", pngPath.c_str(), ansPath.c_str(),
           static_cast<char*>(nullptr));
    std::fprintf(stderr, "%s: ansilove: %s (Debian's package ansilove has it)\n", program,
                 std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  bool made =
      pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!made && pid > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
    Say("ansilove could not make the picture");
  }
  return made;
}

bool MakePng(const std::string& stream, const std::string& pngPath) {
  PrivateDirectory dir;
  std::string failure, png;
  if (!dir.Make(failure) || !dir.Create("screen.ans", stream, failure)) {
    Say(failure);
    return false;
  }
  if (!RunAnsilove(dir.PathOf("screen.ans"), dir.PathOf("screen.png"))) return false;
  if (!ReadRegularFile(dir.PathOf("screen.png"), png, failure)) {
    Say(dir.PathOf("screen.png") + ": " + failure);
    return false;
  }
  if (!WriteWholeFile(pngPath, png, failure)) {
    Say(SafeExcerpt(pngPath) + ": " + failure);
    return false;
  }
  return true;
}

int Preview(const PreviewOptions& options) {
  std::string config, failure;
  if (!ReadRegularFile(options.configPath, config, failure)) {
    Say(SafeExcerpt(options.configPath) + ": " + failure);
    return exitFailed;
  }

  PreviewResult result;
  try {
    result = RunPreview(options, config);
  } catch (const scripted::ScriptError& error) {
    Say(std::string("the door did not finish its screen: ") + error.what());
    return exitFailed;
  }
  if (!result.milestone) {
    std::printf(
        "%s is no milestone with a minor interval of %d and a major one of %d: the door "
        "ends at once and shows nothing.\n",
        options.count.c_str(), static_cast<int>(result.minorInterval),
        static_cast<int>(result.majorInterval));
    return exitNoMilestone;
  }
  switch (options.output) {
    case PreviewOutput::cp437:
      return WriteOut(result.callerStream) ? exitShown : exitFailed;
    case PreviewOutput::utf8:
      return WriteOut(ForUtf8Terminal(result.callerStream)) ? exitShown : exitFailed;
    case PreviewOutput::png:
      return MakePng(result.callerStream, options.pngPath) ? exitShown : exitFailed;
  }
  return exitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  PreviewOptions options;
  std::string problem;
  if (!ParsePreviewOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    Say(problem);
    std::fputs(previewUsage, stderr);
    return exitUsage;
  }
  if (options.help) {
    std::fputs(previewUsage, stdout);
    return exitShown;
  }
  if (options.version) {
    std::printf("%s %s\n", program, KELVO_VERSION);
    return exitShown;
  }
  return Preview(options);
}
