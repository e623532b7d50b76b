// How the program names itself to the door kit: the texts it hands to
// InitDoor for the fatal report (documentation file, error log, title,
// version) and, with no Hall of Fame file and no switches of its own, its
// one InitDoor call. The program, the preview and the tests all take them
// from here.
#pragma once

#include "doorkit/setup/init_door.h"
#include "kelvo_version.h"

struct KitIdentity {
  const char* docFileName;
  const char* errorLogName;
  const char* programTitle;
  const char* programVersion;
};

constexpr KitIdentity kelvoIdentity = {
    .docFileName = "BBSNOTES.DOC",
    .errorLogName = "KELVOERR.LOG",
    .programTitle = "Kelvo",
    .programVersion = KELVO_VERSION,
};

// The program's InitDoor.
inline void InitKelvoDoor() {
  InitDoor(kelvoIdentity.docFileName, "", kelvoIdentity.errorLogName, kelvoIdentity.programTitle,
           kelvoIdentity.programVersion, SwitchCharSet{});
}
