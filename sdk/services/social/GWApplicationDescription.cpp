/*
 * Maps the fields of a store description reply to setters and fetches such a description for a
 * given application id. A caller uses the static getDescription, which forwards to getShowWithId
 * on the shared service, and the result arrives through the delegates passed in. The field map is
 * built once and shared by all descriptions.
 */
#include "sdk/services/social/GWApplicationDescription.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/social/GWSocialClasses.h"

namespace gw {

GWPointer<GWResourceDataMap> GWApplicationDescription::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWApplicationDescription;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &C::setName);
        m->addField("icon_url", &C::setIconUrl);
        m->addField("price", &C::setPrice);
        m->addField("itunes_id", &C::setItunesId);
        m->addField("current_version", &C::setCurrentVersion);
        // The reply's names differ from the members here and below, so the strings must follow the
        // server's spelling, not the setters'.
        m->addField("description_brief", &C::setBriefDescription);
        m->addField("description_extended", &C::setExtendedDescription);
        m->addField("client_application_id", &C::setApplicationId);
        return m;
    }();
    return map;
}

void GWApplicationDescriptionService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    // The second string must stay equal to what GWApplicationDescription::className() returns.
    map->addResource(GWApplicationDescription::kResourceName, "GWApplicationDescription");
}

Ref<GWRequestHandle> GWApplicationDescriptionService::getShowWithId(const std::string& clientApplicationId,
                                                                    const GWDelegate& onSuccess,
                                                                    const GWDelegate& onFailure) {
    // The notice is a temporary that lives until getAction returns, so its raw pointer is valid
    // for the whole call.
    return getAction("client_applications/" + clientApplicationId + "/application_descriptions.xml", {}, onSuccess,
                     onFailure, 2, GWBannerNotice("Downloaded Application Description").get());
}

Ref<GWRequestHandle> GWApplicationDescriptionService::getDescription(const std::string& clientApplicationId,
                                                                     const GWDelegate& onSuccess,
                                                                     const GWDelegate& onFailure) {
    GWApplicationDescriptionService* self = sharedInstance();
    // Without a shared instance the answer is null and neither delegate is called, so a caller
    // must not wait for a callback after a null handle.
    return self ? self->getShowWithId(clientApplicationId, onSuccess, onFailure) : nullptr;
}

}  // namespace gw
