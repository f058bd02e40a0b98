#pragma once
// Who is asking: the identity fields that sign every query the promotion client sends or hands to a
// page, and the description of the device sent at bootstrap. Stateless and safe from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class MQIdentity {
public:
    // Writes the identity fields into the dictionary `query`, overwriting fields of the same names and
    // keeping all others (a `query` that is not a dictionary becomes one first):
    //   publisher  `publisherToken`
    //   device     the platform's device identifier (Device::deviceId)
    //   nonce      a fresh MQStringUtil::uuid
    //   hash       queryHash(publisher, device, nonce)
    //   v          the client version
    //   bundle     `bundleToken`, only when there is one
    //   test       "1", only when `testing`
    static void authorizeQuery(Value& query, std::string_view publisherToken,
                               const std::optional<std::string>& bundleToken, bool testing);

    // The signature of one query: MQStringUtil::b64DigestForString of
    // "<publisher>:<device>:<nonce>:<shared secret>".
    static std::string queryHash(std::string_view publisherToken, std::string_view deviceId,
                                 std::string_view nonce);

    // Adds the fields that describe the device to a launch query: `hardware` (the name of
    // MQDeviceType::currentDeviceType, "unknown" for any unlisted machine), `sysname` and `sysver`
    // (the platform's system name and version).
    static void describeDevice(Value& query);
};

}  // namespace gw
