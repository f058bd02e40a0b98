/*
 * Holds a push notification's data and, when respondToInput is called, passes it unchanged to
 * GWMultiplayerService, which does the actual handling.
 */
#include "sdk/multiplayer/GWMultiplayerInputResponse.h"

#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

Ref<GWMultiplayerInputResponse> GWMultiplayerInputResponse::responseWithDictionary(const Value& dictionary) {
    return make<GWMultiplayerInputResponse>(dictionary);
}

void GWMultiplayerInputResponse::respondToInput() {
    GWMultiplayerService::handleInputResponseFromPushNotification(mNotificationData);
}

}  // namespace gw
