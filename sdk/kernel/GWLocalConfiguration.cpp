#include "sdk/kernel/GWLocalConfiguration.h"

#include "platform/foundation/Device.h"

namespace gw {

GWLocalConfiguration GWLocalConfiguration::fromSystem() {
    GWLocalConfiguration c;
    c.locale = Device::currentLocale();
    c.deviceType = Device::machine();
    c.systemName = Device::systemName();
    c.systemVersion = Device::systemVersion();
    return c;
}

}  // namespace gw
