#pragma once
// The kind of device, as the promotion service knows it: one of a short list of phone models, or
// "unknown" for anything else, so that an unlisted machine's own name is never sent.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace gw {

class MQDeviceType {
public:
    // The type of the machine this runs on (the platform's hardware name, Device::machine).
    static MQDeviceType currentDeviceType();
    // The type whose machine name is `machine` ("iPhone1,2"), or `unknown` when none is listed.
    static MQDeviceType deviceTypeFromString(std::string_view machine);

    static MQDeviceType iPhone();     // "iPhone1,1"
    static MQDeviceType iPhone3G();   // "iPhone1,2"
    static MQDeviceType iPhone3GS();  // "iPhone2,1"
    static MQDeviceType iPod();       // "iPod1,1"
    static MQDeviceType iPod2Gen();   // "iPod2,1"
    static MQDeviceType simulator();  // "i386"
    static MQDeviceType unknown();    // "unknown"

    // The name sent to the service.
    const std::string& name() const { return name_; }
    // Types are equal when their names are.
    bool isEqualToDeviceType(const MQDeviceType& other) const { return name_ == other.name_; }
    friend bool operator==(const MQDeviceType& a, const MQDeviceType& b) { return a.isEqualToDeviceType(b); }
    // The name's hash plus 31.
    size_t hash() const;

private:
    explicit MQDeviceType(std::string name) : name_(std::move(name)) {}
    std::string name_;  // the model's machine name, or "unknown"
};

}  // namespace gw
