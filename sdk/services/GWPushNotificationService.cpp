#include "sdk/services/GWPushNotificationService.h"

#include <cstdio>

#include "platform/foundation/Device.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

std::string GWPushNotificationService::formatDeviceToken(const std::vector<uint8_t>& token) {
    std::string description;
    char byte[3];
    for (size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0) description += ' ';
        std::snprintf(byte, sizeof byte, "%02x", token[i]);
        description += byte;
    }
    return URLRequestParameter::escape(description);
}

void GWPushNotificationService::setDeviceToken(const std::optional<std::vector<uint8_t>>& token, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure) {
    GWPushNotificationService* self = sharedInstance();
    if (!self) return;
    if (!token) {
        onFailure.invoke(nullptr);
        return;
    }
    Parameters params(new GWHttpNestedQueryStringWriter);
    params->addAsciiParameter("apns_environment", "production");
    params->addAsciiParameter("udid", Device::deviceId());
    params->addAsciiParameter("device_token", formatDeviceToken(*token));
    self->postAction("push_notification_device_tokens.xml", params, onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
