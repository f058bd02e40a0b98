#include "sdk/kernel/GWLocalConfiguration.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace gw {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; nothing for the C and POSIX locales.
GWNullableString localeIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string id(v);
        id = id.substr(0, id.find_first_of(".@"));
        if (id.empty() || id == "C" || id == "POSIX") return std::nullopt;
        return id;
    }
    return std::nullopt;
}

}  // namespace

GWLocalConfiguration GWLocalConfiguration::fromSystem() {
    GWLocalConfiguration c;
    c.locale = localeIdentifier().value_or("en_US");
    struct utsname u;
    if (::uname(&u) == 0) {
        c.deviceType = std::string(u.machine);
        c.systemName = std::string(u.sysname);
        c.systemVersion = std::string(u.release);
    }
    return c;
}

}  // namespace gw
