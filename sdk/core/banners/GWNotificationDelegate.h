#pragma once
// What the game may tell the SDK about banners. Every operation is optional: the dispatcher asks
// implements() before calling one, so a delegate that leaves an operation out behaves as if it had
// no say in it.

#include "platform/foundation/Object.h"

namespace gw {

class GWNotificationData;

class GWNotificationDelegate {
public:
    enum class Operation { IsNotificationAllowed, HandleDisallowedNotification, NotificationWillShow };

    virtual ~GWNotificationDelegate() = default;
    // Whether this delegate implements `operation`; the default implements none.
    virtual bool implements(Operation operation) const { (void)operation; return false; }

    // Whether `notice` may show as a banner now.
    virtual bool isGameweaveNotificationAllowed(GWNotificationData* notice) { (void)notice; return true; }
    // `notice` was refused; the game may show it its own way.
    virtual void handleDisallowedNotification(GWNotificationData* notice) { (void)notice; }
    // `notice` is about to show as a banner.
    virtual void notificationWillShow(GWNotificationData* notice) { (void)notice; }
};

}  // namespace gw
