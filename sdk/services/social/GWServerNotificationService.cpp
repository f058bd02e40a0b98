#include "sdk/services/social/GWServerNotificationService.h"

#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWServerNotification.h"

namespace gw {

void GWServerNotificationService::populateKnownResources(GWResourceNameMap* map) {
    // The names come from the class itself, which also keeps its registration in a program that
    // links the core statically.
    const Ref<GWServerNotification> notice = make<GWServerNotification>();
    map->addResource(notice->getResourceName(), notice->className());
}

}  // namespace gw
