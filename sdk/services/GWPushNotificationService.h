#pragma once
// Sends the device's push-notification token to the server, so that the network can reach the
// player with remote notifications. The SDK calls it when the platform reports the token.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWPushNotificationService : public GWSharedService<GWPushNotificationService> {
public:
    // POST "push_notification_device_tokens.xml" with the production environment, this device's id
    // and the token. No token: the failure delegate runs at once with nothing, and nothing is sent.
    static void setDeviceToken(const std::optional<std::vector<uint8_t>>& token, const GWDelegate& onSuccess,
                               const GWDelegate& onFailure);
    // The "device_token" value of `token`: the platform's description of the bytes (hexadecimal in
    // groups of four bytes, separated by spaces, inside angle brackets) without the brackets and
    // percent-escaped, so the spaces read "%20".
    static std::string formatDeviceToken(const std::vector<uint8_t>& token);

    // Registers nothing.
    void populateKnownResources(GWResourceNameMap*) override {}
    std::string className() const override { return "GWPushNotificationService"; }
};

}  // namespace gw
