/*
 * Turns a device token into its escaped text form and posts it with the device id through the
 * shared service instance.
 */
#include "sdk/services/GWPushNotificationService.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/TextCodec.h"

namespace gw {

// Six bytes 01 to 06 become "01020304 0506" and then "01020304%200506"; std::min keeps the last,
// shorter group inside the buffer.
std::string GWPushNotificationService::formatDeviceToken(const std::vector<uint8_t>& token) {
    std::string description;
    for (size_t i = 0; i < token.size(); i += 4) {
        if (i > 0) description += ' ';
        description += TextCodec::hexEncode(token.data() + i, std::min<size_t>(4, token.size() - i));
    }
    return TextCodec::percentEncode(description);
}

void GWPushNotificationService::setDeviceToken(const std::optional<std::vector<uint8_t>>& token, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure) {
    GWPushNotificationService* self = sharedInstance();
    // Without a shared instance neither delegate runs, not even for a missing token, so callers
    // cannot count on an answer.
    if (!self) return;
    if (!token) {
        onFailure.invoke(nullptr);
        return;
    }
    Parameters params = GWService::newParameters();
    params->addAsciiParameter("apns_environment", "production");
    params->addAsciiParameter("udid", Device::deviceId());
    params->addAsciiParameter("device_token", formatDeviceToken(*token));
    self->postAction("push_notification_device_tokens.xml", params, onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
