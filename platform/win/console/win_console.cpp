// The console's buffer, its translation for a console window, and the
// window's virtual-terminal mode, put back at the end.
#include "platform/win/console/win_console.h"

#include <windows.h>

#include <string>

#include "platform/host/console/plain/console_filter.h"
#include "platform/host/console/plain/console_translate.h"
#include "platform/machine.h"
#include "platform/win/settings/win_settings.h"

namespace {

// A whole milestone screen in UTF-8 is about 5 KB.
constexpr size_t consoleBufferBytes = 16384;

// One instance holds the whole output path: bytes go through translation and filter into pending,
// and leave from there to handle. While handle is unusable, output is dropped and counted as
// written.
struct WinConsole {
  HANDLE handle = INVALID_HANDLE_VALUE;  // nowhere
  bool pathPending = false;              // a path, not opened yet
  bool window = false;                   // a console window: UTF-16 through WriteConsoleW
  bool modeChanged = false;
  DWORD savedMode = 0;
  ConsoleTranslation translation;
  bool filtered = false;  // a screen: only the PC's ANSI driver's repertoire reaches it
  ConsoleFilter filter;
  std::string translated;  // one write's translation, before the filter
  std::string pending;
  // Set by WinConsoleWritePending and cleared only once WinConsoleFlush has reported it.
  bool failed = false;
};

WinConsole console;

// GetStdHandle gives null where the process has no such handle and INVALID_HANDLE_VALUE on an
// error; CreateFileA fails with the latter. Both mean there is nowhere to write.
bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A window gets UTF-8 in pending even when utf8 is false, because WriteWindow converts from UTF-8.
// With both flags false, the bytes are neither turned into UTF-8 nor filtered.
void Shown(bool screen, bool utf8) {
  console.translation = ConsoleTranslation{};
  console.translation.toUtf8 = utf8 || screen;
  console.translation.homeAfterClear = screen;
  console.translation.pcColours = screen;
  console.filtered = screen || utf8;
  console.filter = ConsoleFilter{};
  console.filter.utf8 = console.translation.toUtf8;
  console.pending.reserve(consoleBufferBytes);
}

// A console window takes the PC's escape sequences in its virtual-terminal
// mode, which the door sets and puts back; an older console without it
// still shows the text.
void TakeHandle(HANDLE handle, bool utf8) {
  console.handle = handle;
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, which is how a redirected standard output is told
  // from a window.
  console.window = Usable(handle) && GetConsoleMode(handle, &mode);
  if (console.window) {
    console.savedMode = mode;
    // Stays false when the mode is refused, so WinConsoleEnd then has nothing to put back.
    console.modeChanged =
        SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  Shown(console.window, utf8);
}

bool WriteWindow(HANDLE handle, std::string_view utf8) {
  // The first call only counts the UTF-16 units, the second fills a string of that size.
  int units =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
  size_t done = 0;
  while (done < text.size()) {
    DWORD put = 0;
    // One call may take only part of the text, so the loop goes on from done. Success with nothing
    // put counts as failure, or the loop would never end.
    if (!WriteConsoleW(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &put,
                       nullptr) ||
        put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}

}  // namespace

bool WinWriteAll(void* handle, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put,
                   nullptr) ||
        put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}

// Takes the cases in the same order as WinConsoleStart, so that both judge a setting alike.
bool WinConsoleProbe(std::string& description, std::string& failure) {
  const HostSettings& settings = WinSettings();
  DWORD mode = 0;
  if (!settings.consoleGiven) {
    description = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)
                      ? "standard output, a console window"
                      : "standard output";
    return true;
  }
  if (settings.console.empty()) {
    failure = SettingText(settingConsole, "") + ": " + emptySettingReason;
    return false;
  }
  if (SameKeyword(settings.console, "none")) {
    description = "nowhere (none)";
    return true;
  }
  DWORD attributes = GetFileAttributesA(settings.console.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing file must be
  // ruled out first.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    failure = SettingText(settingConsole, settings.console) + ": a directory";
    return false;
  }
  description =
      settings.console + (attributes == INVALID_FILE_ATTRIBUTES ? ", created on the first milestone"
                                                                : ", appended to");
  return true;
}

void WinConsoleStart() {
  const HostSettings& settings = WinSettings();
  if (!settings.consoleGiven) {
    TakeHandle(GetStdHandle(STD_OUTPUT_HANDLE), false);
  } else if (settings.console.empty()) {
    WinReportSettingFailure(SettingText(settingConsole, "") + ": " + emptySettingReason);
    MachineExit(dosPathNotFound);
  } else if (!SameKeyword(settings.console, "none")) {
    // Until WinConsoleOpenWhenUsed runs, the handle is unusable and WinConsoleOut drops its bytes,
    // so that call must come before the first output meant for the file.
    console.pathPending = true;
  }
}

void WinConsoleOpenWhenUsed() {
  if (!console.pathPending) return;
  // Cleared before the attempt, so the path is tried once, whatever comes of it.
  console.pathPending = false;
  const HostSettings& settings = WinSettings();
  HANDLE file =
      CreateFileA(settings.console.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!Usable(file)) {
    std::string shown = (settings.consoleUtf8 ? "utf8:" : "") + settings.console;
    WinReportSettingFailure(SettingText(settingConsole, shown) + ": cannot be opened (error " +
                            std::to_string(GetLastError()) + ")");
    MachineExit(dosAccessDenied);
  }
  TakeHandle(file, settings.consoleUtf8);
}

void WinConsoleWritePending() {
  if (console.pending.empty()) return;
  bool written = console.window ? WriteWindow(console.handle, console.pending)
                                : WinWriteAll(console.handle, console.pending);
  if (!written) console.failed = true;
  // Emptied after a failure too: part may already have gone out, and a second try would repeat it.
  console.pending.clear();
}

bool WinConsoleOut(std::string_view bytes) {
  if (!Usable(console.handle)) return true;
  ShowConsoleBytes(console.translation, console.filter, console.filtered, bytes, console.translated,
                   console.pending);
  // The size is tested after appending, so pending may pass the limit: 16,000 bytes waiting and
  // 500 more make 16,500, and all are written now. An earlier failure also forces the flush, which
  // reports it.
  if (console.pending.size() < consoleBufferBytes && !console.failed) return true;
  return WinConsoleFlush();
}

bool WinConsoleFlush() {
  WinConsoleWritePending();
  bool written = !console.failed;
  console.failed = false;
  return written;
}

void WinConsoleNote(std::string_view line) {
  std::string text(line);
  if (!Usable(console.handle)) {
    MachineReportError(text);
    return;
  }
  if (!console.translation.atLineStart) text.insert(0, "\r\n");
  WinConsoleOut(text + "\r\n");
}

bool WinConsoleIsStandardError() {
  // Without the first test, two missing handles would compare equal.
  return Usable(console.handle) && console.handle == GetStdHandle(STD_ERROR_HANDLE);
}

// The closing bytes are added straight to pending, and the mode is restored only after they are
// written, since a window needs the virtual-terminal mode to act on escape sequences.
void WinConsoleEnd() {
  if (!Usable(console.handle)) return;
  if (console.filtered) EndConsoleFilter(console.filter, console.pending);
  EndConsoleColours(console.translation, console.pending);
  if (console.window && !console.translation.atLineStart) {
    TranslateConsoleBytes(console.translation, "\r\n", console.pending);
  }
  WinConsoleWritePending();
  if (console.modeChanged) SetConsoleMode(console.handle, console.savedMode);
  console.modeChanged = false;
}
