#pragma once
// The banner of a multiplayer push notification that arrives while the game runs.

#include "platform/foundation/Value.h"
#include "sdk/core/banners/GWNotificationData.h"

namespace gw {

class GWMultiplayerNotificationData : public GWNotificationData {
public:
    static constexpr int32_t kCategory = 9;
    static constexpr int32_t kType = 9;

    // A notice of category and type 9 whose text is the payload's "aps" → "alert" entry (empty when
    // the payload has none).
    static Ref<GWMultiplayerNotificationData> dataWithPushNotification(const Value& payload);

    using GWNotificationData::GWNotificationData;
};

}  // namespace gw
