#pragma once
// Six facts about the running application and device that requests report to the server.

#include "sdk/kernel/GWISerializer.h"

namespace gw {

struct GWLocalConfiguration {
    GWNullableString bundleIdentifier;  // the application's bundle identifier ("CFBundleIdentifier")
    GWNullableString bundleVersion;     // its version ("CFBundleVersion")
    GWNullableString locale;            // e.g. "en_US"
    GWNullableString deviceType;        // the device's model name
    GWNullableString systemName;
    GWNullableString systemVersion;

    // What this machine says: the bundle facts from the bundle's information dictionary (none when the
    // bundle has no such text); the locale from LC_ALL, LC_MESSAGES or LANG ("en_US"
    // when none names one); the device type is the device's model ("PC"), the system name "Linux"
    // and the system version the kernel release from uname.
    static GWLocalConfiguration fromSystem();
};

}  // namespace gw
