// Through ncurses' terminfo library. Its header defines a macro for every
// capability (lines, columns, bell, ...), so it is included here alone.
#include "platform/host/keyboard/host_terminfo.h"

#include <curses.h>
#include <stdlib.h>
#include <term.h>

namespace {

struct FunctionKeyName {
  const char* capability;
  uint8_t scanCode;
};

constexpr FunctionKeyName functionKeyTable[] = {
    {"kf9", 0x43},
    {"kf10", 0x44},
};

}  // namespace

void TakeTerminfoFunctionKeys(int fd, KeyDecoder& decoder) {
  const char* name = getenv("TERM");
  if (name == nullptr || name[0] == '\0') return;
  decoder.family = KeyFamilyOfTerminal(name);
  int status = 0;
  // With a status to fill, setupterm neither prints nor exits on a missing
  // entry; it only reads the modes, which it leaves as they are.
  if (setupterm(name, fd, &status) != OK) return;
  TERMINAL* loaded = cur_term;
  for (const FunctionKeyName& key : functionKeyTable) {
    const char* sequence = tigetstr(key.capability);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
    AddTerminalKey(decoder, sequence, key.scanCode);
  }
  del_curterm(loaded);
}
