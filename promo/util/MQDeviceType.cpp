/*
 * Maps a hardware name to one of a closed list of types, each a thin wrapper around its name
 * string.
 */
#include "promo/util/MQDeviceType.h"

#include <functional>

#include "platform/foundation/Device.h"

namespace gw {

MQDeviceType MQDeviceType::currentDeviceType() { return deviceTypeFromString(Device::machine()); }

// The match is exact: "iPhone1,2" gives iPhone3G(), while "iPhone3,1" equals no entry and falls
// through to unknown(). A new model needs both its own factory and a place in this list.
MQDeviceType MQDeviceType::deviceTypeFromString(std::string_view machine) {
    for (MQDeviceType known : {simulator(), iPhone(), iPhone3G(), iPhone3GS(), iPod(), iPod2Gen()})
        if (known.name_ == machine) return known;
    return unknown();
}

MQDeviceType MQDeviceType::iPhone() { return MQDeviceType("iPhone1,1"); }
MQDeviceType MQDeviceType::iPhone3G() { return MQDeviceType("iPhone1,2"); }
MQDeviceType MQDeviceType::iPhone3GS() { return MQDeviceType("iPhone2,1"); }
MQDeviceType MQDeviceType::iPod() { return MQDeviceType("iPod1,1"); }
MQDeviceType MQDeviceType::iPod2Gen() { return MQDeviceType("iPod2,1"); }
MQDeviceType MQDeviceType::simulator() { return MQDeviceType("i386"); }
MQDeviceType MQDeviceType::unknown() { return MQDeviceType("unknown"); }

size_t MQDeviceType::hash() const { return std::hash<std::string>{}(name_) + 31; }

}  // namespace gw
