/*
 * Binds the setting, push-controller and newsletter resources to the fields of their server
 * elements, and opens the page that a push-controller row names. Each class hands out a map
 * pairing element names with setters, so a resource is filled through its own setters. The page
 * lookup depends on the controller name and selector stored that way.
 */
#include "sdk/services/social/GWUserSetting.h"

#include "platform/ui/ViewController.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

// The map is built on the first call and then shared by every instance; it holds member pointers
// rather than an object, so one copy serves them all.
GWPointer<GWResourceDataMap> GWUserSetting::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWUserSetting::setName);
        m->addField("value", &GWUserSetting::setValue);
        m->addField("value_type", &GWUserSetting::setValueType);
        m->addField("key", &GWUserSetting::setKey);
        return m;
    }();
    return map;
}

Ref<ViewController> GWUserSettingPushController::getController() const {
    GWServicesHost& host = GWServicesHost::current();
    Ref<ViewController> page = host.loadController(mControllerName);
    // An empty selector means the page opens with no further operation; the page is tested first
    // because the call dereferences it.
    if (page && !mSelectorToCall.empty()) host.performSelectorOnController(*page, mSelectorToCall);
    return page;
}

GWPointer<GWResourceDataMap> GWUserSettingPushController::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("controller_name", &GWUserSettingPushController::setControllerName);
        m->addField("setting_title", &GWUserSettingPushController::setSettingTitle);
        m->addField("selector_to_call", &GWUserSettingPushController::setSelectorToCall);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWNewsletterSubscription::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // Both fields carry a GWUser, so only the element name tells the subscriber from the
        // developer.
        m->addNestedResourceField("user", GWNestedSetter(&GWNewsletterSubscription::setUser), "GWUser");
        m->addNestedResourceField("developer", GWNestedSetter(&GWNewsletterSubscription::setDeveloper), "GWUser");
        return m;
    }();
    return map;
}

}  // namespace gw
