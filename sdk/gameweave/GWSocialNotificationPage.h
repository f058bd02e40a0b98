#pragma once
// What the facade asks of the page that asks the player whether a social notification may be posted
// ("SocialNotification"): the account pages adopt it.

#include "platform/ui/Picture.h"

namespace gw {

class GWSocialNotification;

class GWSocialNotificationPage {
public:
    virtual ~GWSocialNotificationPage() = default;
    // The notification the player is asked about (retained; null: none).
    virtual void setSocialNotification(GWSocialNotification* notification) = 0;
    // The icon of one network the notification goes to; the page shows at most two.
    virtual void addSocialNetworkIcon(const Ref<Picture>& icon) = 0;
};

}  // namespace gw
