/*
 * Ties the keys of a server notice's reply to the setters that store them. The reply reader finds
 * the class by its registered name, asks an instance for its data map, and each key found there
 * passes its text to one setter.
 */
#include "sdk/core/banners/GWServerNotification.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {
namespace {

// Built during static initialisation; the name is the same one className() returns, and the two
// must stay equal.
ClassRegistrar<GWServerNotification> registrar("GWServerNotification");

}  // namespace

GWPointer<GWResourceDataMap> GWServerNotification::getDataMap() const {
    // Read only: the notice is never sent back, so its fields have no getters.
    static GWPointer<GWResourceDataMap> map = [] {
        // Built on the first call and shared by every notice: it holds member pointers, not an
        // object's data.
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("showDefaultNotification", &GWServerNotification::setShowDefaultNotification);
        m->addField("text", &GWServerNotification::setText);
        m->addField("detail", &GWServerNotification::setDetail);
        // The keys say "back" where the setters say "Background".
        m->addField("backDefaultImage", &GWServerNotification::setBackgroundDefaultImage);
        m->addField("backImage", &GWServerNotification::setBackgroundImage);
        m->addField("iconDefaultImage", &GWServerNotification::setIconDefaultImage);
        m->addField("iconImage", &GWServerNotification::setIconImage);
        m->addField("statusDefaultImage", &GWServerNotification::setStatusDefaultImage);
        m->addField("statusImage", &GWServerNotification::setStatusImage);
        m->addField("score", &GWServerNotification::setScore);
        m->addField("inputTab", &GWServerNotification::setInputTab);
        m->addField("inputControllerName", &GWServerNotification::setInputControllerName);
        return m;
    }();
    return map;
}

}  // namespace gw
