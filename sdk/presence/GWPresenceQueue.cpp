/*
 * Registers the queue resource under its class name and ties its data field "name" to the setter
 * and getter.
 */
#include "sdk/presence/GWPresenceQueue.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {
namespace {

ClassRegistrar<GWPresenceQueue> registrar("GWPresenceQueue");

}  // namespace

GWPointer<GWResourceDataMap> GWPresenceQueue::getDataMap() const {
    // Built on the first call, then shared by every instance.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWPresenceQueue::setName, &GWPresenceQueue::name);
        return m;
    }();
    return map;
}

}  // namespace gw
