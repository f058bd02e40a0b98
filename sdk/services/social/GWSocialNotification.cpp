/*
 * Builds posts from text, image and link, with the shorter factories handing over to the one that
 * takes an image kind and identifier. It also maps the one reply field of GWImageUrl.
 */
#include "sdk/services/social/GWSocialNotification.h"

#include "sdk/core/GWResourceDataMap.h"

namespace gw {

// The image's URL stays empty here; a caller that knows it sets it afterwards, as
// sendWithAchievement does.
Ref<GWSocialNotification> GWSocialNotification::initWithText(const std::string& text, const GWSocialNotificationImage& image,
                                                              const std::string& linkedUrl) {
    Ref<GWSocialNotification> notification = make<GWSocialNotification>();
    notification->mText = text;
    notification->mImageType = image.type;
    notification->mImageIdentifier = image.identifier;
    notification->mUrl = linkedUrl;
    return notification;
}

Ref<GWSocialNotification> GWSocialNotification::initWithText(const std::string& text) {
    // The empty image leaves both kind and identifier "", which is how a post without an image is
    // recognised.
    return initWithText(text, GWSocialNotificationImage{});
}

Ref<GWSocialNotification> GWSocialNotification::initWithText(const std::string& text, const std::string& imageNamed,
                                                              const std::string& linkedUrl) {
    return initWithText(text, GWSocialNotificationImage{kNotificationImages, imageNamed}, linkedUrl);
}

GWPointer<GWResourceDataMap> GWImageUrl::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("url", &GWImageUrl::setUrl);
        return m;
    }();
    return map;
}

}  // namespace gw
