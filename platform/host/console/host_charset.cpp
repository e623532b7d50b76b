// The locale is looked at through a locale object of its own: setlocale
// would change toupper and the like for the whole program, and the door's
// DOS rules must see the C locale's bytes. Where the named locale is not
// installed (a minimal system), its name still tells: "en_US.UTF-8". So it
// does in the static release binary, whose C library loads no locale data:
// there newlocale gives ASCII for every name, C.UTF-8 included.
#include "platform/host/console/host_charset.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>

#include <string_view>

namespace {

int charsetIsUtf8 = -1;  // -1: not decided yet

const char* NamedLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

bool NameSaysUtf8(std::string_view name) {
  for (size_t at = 0; at < name.size(); ++at) {
    std::string_view rest = name.substr(at);
    if (strncasecmp(rest.data(), "utf-8", 5) == 0 || strncasecmp(rest.data(), "utf8", 4) == 0) {
      return true;
    }
  }
  return false;
}

bool DecideUtf8() {
  if (NameSaysUtf8(NamedLocale())) return true;
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  std::string_view codeset = nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset == "UTF-8";
  freelocale(locale);
  return utf8;
}

}  // namespace

bool HostCharsetIsUtf8() {
  if (charsetIsUtf8 < 0) charsetIsUtf8 = DecideUtf8() ? 1 : 0;
  return charsetIsUtf8 == 1;
}
