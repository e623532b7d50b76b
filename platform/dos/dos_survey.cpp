// kelvo --check's questions of the DOS layer, which every machine shares:
// which file a DOS name is, and where a create would make it.
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/machine_survey.h"

std::string SurveyedFileFor(std::string_view dosName) {
  return HostPathFor(dosName);
}

std::string SurveyedCreatePath(const std::string& path) {
  return FollowLinks(path);
}
