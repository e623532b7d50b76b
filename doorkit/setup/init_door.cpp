// Placeholder until session setup is built.
#include "doorkit/setup/init_door.h"

void InitDoor(std::string_view, std::string_view, std::string_view, std::string_view,
              std::string_view, const SwitchCharSet&) {}
