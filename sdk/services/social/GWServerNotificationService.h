#pragma once
// The service that knows the notices the server sends inside any reply ("server_notification") as
// resources (GWServerNotification). It has no actions of its own. The facade does not start it; the
// reply reader shows the notices in replies through the banner layer whether it runs or not.
//
// Class operations (GWSharedService); main thread only.

#include <string>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWServerNotificationService : public GWSharedService<GWServerNotificationService> {
public:
    // "server_notification" → GWServerNotification.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWServerNotificationService"; }
};

}  // namespace gw
