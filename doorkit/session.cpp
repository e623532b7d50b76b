// The one session record of the run.
#include "doorkit/session.h"

DoorSession doorSession;
