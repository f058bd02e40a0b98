#pragma once
// What tapping a multiplayer notice does: the multiplayer service's delegate hears that the game of
// the payload's slot was asked for. Nothing in the SDK makes one; it is there for games that show
// their own multiplayer notices.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/core/banners/GWNotificationInputResponse.h"

namespace gw {

class GWMultiplayerInputResponse : public Object, public GWNotificationInputResponse {
public:
    // Keeps a copy of the push payload `dictionary`.
    static Ref<GWMultiplayerInputResponse> responseWithDictionary(const Value& dictionary);
    explicit GWMultiplayerInputResponse(Value dictionary) : mNotificationData(std::move(dictionary)) {}

    // GWMultiplayerService::handleInputResponseFromPushNotification with the payload.
    void respondToInput() override;

    const Value& notificationData() const { return mNotificationData; }

private:
    Value mNotificationData;
};

}  // namespace gw
