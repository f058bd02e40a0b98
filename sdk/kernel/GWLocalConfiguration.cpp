#include "sdk/kernel/GWLocalConfiguration.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"

namespace gw {

namespace {

// A text of the bundle's information dictionary, or none when it is missing or not a text.
GWNullableString bundleInfoText(const Value& info, const char* key) {
    const Value& value = info[key];
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

}  // namespace

GWLocalConfiguration GWLocalConfiguration::fromSystem() {
    GWLocalConfiguration c;
    Value info = Paths::bundleInfoDictionary();
    c.bundleIdentifier = bundleInfoText(info, "CFBundleIdentifier");
    c.bundleVersion = bundleInfoText(info, "CFBundleVersion");
    c.locale = Device::currentLocale();
    c.deviceType = Device::model();
    c.systemName = Device::systemName();
    c.systemVersion = Device::systemVersion();
    return c;
}

}  // namespace gw
