/*
 * Ties the field names of a discovery reply to the setters of three resource classes. Each
 * getDataMap() builds its table on the first call, in a function-local static, and later calls
 * hand back that same table, so it is shared by the objects of the class and must not be altered
 * for one of them. The entries hold member function pointers and no object state, which is why one
 * table can serve any instance.
 */
#include "sdk/services/social/GWGameDiscovery.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"

namespace gw {

GWPointer<GWResourceDataMap> GWGameDiscoveryCategory::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWGameDiscoveryCategory;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("icon_url", &C::setIconUrl);
        m->addField("name", &C::setName);
        m->addField("subtext", &C::setSubtext);
        m->addField("secondary_text", &C::setSecondaryText);
        m->addField("target_discovery_action_name", &C::setTargetDiscoveryActionName);
        m->addField("target_discovery_page_title", &C::setTargetDiscoveryPageTitle);
        return m;
    }();
    return map;
}

void GWGameDiscoveryImageHyperlink::setSecondsToDisplayFromString(const std::string& text) {
    // The text is parsed as a double and then narrowed to float: "2.5" is kept exactly, while
    // "0.1" loses digits beyond float precision.
    mSecondsToDisplay = static_cast<float>(GWResourceFieldCodec<double>::fromText(text));
}

GWPointer<GWResourceDataMap> GWGameDiscoveryImageHyperlink::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWGameDiscoveryImageHyperlink;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // Bound to the text setter, not to setSecondsToDisplay(float), so the conversion above is
        // the one applied to replies.
        m->addField("seconds_to_display", &C::setSecondsToDisplayFromString);
        m->addField("image_url", &C::setImageUrl);
        m->addField("target_application_ipurchase_id", &C::setTargetApplicationIPurchaseId);
        m->addField("target_discovery_page_title", &C::setTargetDiscoveryPageTitle);
        m->addField("target_discovery_action_name", &C::setTargetDiscoveryActionName);
        m->addField("app_banner_placement", &C::setAppBannerPlacement);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWGameDiscoveryNewsItem::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWGameDiscoveryNewsItem;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("icon_url", &C::setIconUrl);
        m->addField("title", &C::setTitle);
        m->addField("subtitle", &C::setSubtitle);
        return m;
    }();
    return map;
}

}  // namespace gw
