/*
 * Wraps a push payload's alert text in a notification record with fixed category and type.
 */
#include "sdk/multiplayer/GWMultiplayerNotificationData.h"

namespace gw {

Ref<GWMultiplayerNotificationData> GWMultiplayerNotificationData::dataWithPushNotification(const Value& payload) {
    return make<GWMultiplayerNotificationData>(payload["aps"]["alert"].asString(), kCategory, kType);
}

}  // namespace gw
