// The SysOp's terminal as the system's terminal database describes it.
#pragma once

#include "platform/host/keyboard/plain/key_decoder.h"

// The F9 and F10 that the terminfo entry for TERM gives (kf9, kf10), taken
// into decoder before its built-in forms. Nothing when TERM is unset, has no
// entry or the entry names no such keys. Reads the database: only for a
// keyboard that is opened.
void TakeTerminfoFunctionKeys(int fd, KeyDecoder& decoder);
