// kelvo --check's questions of the DOS layer, which every machine shares:
// which file a DOS name is, and where a create would make it.
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/inspection.h"

std::string InspectedFileFor(std::string_view dosName) {
  return HostPathFor(dosName);
}

std::string InspectedCreatePath(const std::string& path) {
  return FollowLinks(path);
}
