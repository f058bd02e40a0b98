#pragma once
// A short post about the game ("I unlocked ...") that the SDK publishes on the player's linked social
// networks: its text, the kind and name of its image ("notification_images" for a named image of the
// game, "achievement_definitions" for an achievement's), the image's URL when known, and the link
// posted with it. Made on the device; the permission page shows it before posting.
//
// Also GWImageUrl ("image_url"): the server's answer to which URL belongs to a named image.

#include <string>

#include "platform/foundation/Object.h"
#include "sdk/core/GWResource.h"

namespace gw {

// The image of a post: its kind (GWSocialNotification::kNotificationImages,
// kAchievementDefinitions) and its name or id within that kind.
struct GWSocialNotificationImage {
    std::string type;
    std::string identifier;
};

class GWSocialNotification : public Object {
public:
    static constexpr const char* kNotificationImages = "notification_images";
    static constexpr const char* kAchievementDefinitions = "achievement_definitions";

    // Text only; no image, no link.
    static Ref<GWSocialNotification> initWithText(const std::string& text);
    // A named image of the game; an empty link means none.
    static Ref<GWSocialNotification> initWithText(const std::string& text, const std::string& imageNamed,
                                                  const std::string& linkedUrl = {});
    // An image of the given kind and id; an empty link means none.
    static Ref<GWSocialNotification> initWithText(const std::string& text, const GWSocialNotificationImage& image,
                                                  const std::string& linkedUrl = {});

    const std::string& text() const { return mText; }
    void setText(const std::string& v) { mText = v; }
    // "" when the post has no image.
    const std::string& imageType() const { return mImageType; }
    void setImageType(const std::string& v) { mImageType = v; }
    const std::string& imageIdentifier() const { return mImageIdentifier; }
    void setImageIdentifier(const std::string& v) { mImageIdentifier = v; }
    const std::string& imageUrl() const { return mImageUrl; }
    void setImageUrl(const std::string& v) { mImageUrl = v; }
    // "" when none.
    const std::string& url() const { return mUrl; }
    void setUrl(const std::string& v) { mUrl = v; }

    std::string className() const override { return "GWSocialNotification"; }

private:
    std::string mText;
    std::string mImageType;
    std::string mImageIdentifier;
    std::string mImageUrl;
    std::string mUrl;
};

class GWImageUrl : public GWResource {
public:
    static constexpr const char* kResourceName = "image_url";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWSocialNotificationService"; }
    std::string className() const override { return "GWImageUrl"; }

    const std::string& url() const { return mUrl; }
    void setUrl(const std::string& v) { mUrl = v; }

private:
    std::string mUrl;
};

}  // namespace gw
