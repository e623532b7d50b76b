// The SysOp's terminal as the system's terminal database describes it.
#pragma once

#include "platform/host/keyboard/plain/key_decoder.h"

// The family of key forms TERM names, and the F9 and F10 that its terminfo
// entry gives (kf9, kf10), taken into decoder before its built-in forms.
// xterm's forms and no keys of its own when TERM is unset; no keys of its own
// when TERM has no entry or the entry names no such keys. Reads the database: only for a
// keyboard that is opened.
void TakeTerminfoFunctionKeys(int fd, KeyDecoder& decoder);
