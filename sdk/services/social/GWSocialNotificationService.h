#pragma once
// Posting social notifications through the server. A send first asks for the player's credentials
// linked to a social network; only when one of them (other than e-mail and password) carries the
// network's global permission does it go on: it asks the player (through the dashboard) when no
// choice has been remembered, posts at once when the remembered choice allows it, and drops the post
// otherwise. The public API's delegate (GWSocialNotificationApi) hears that the credential query
// went through or failed, whether or not anything was posted.
//
// Class operations; main thread only.

#include <string>

#include "sdk/services/social/GWSocialNotification.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWUnlockedAchievement;

class GWSocialNotificationService : public GWSharedService<GWSocialNotificationService> {
public:
    // "image_url" → GWImageUrl.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWSocialNotificationService"; }

    static Ref<GWRequestHandle> sendWithText(const std::string& text);
    static Ref<GWRequestHandle> sendWithText(const std::string& text, const std::string& imageNamed,
                                             const std::string& linkedUrl = {});
    // Starts the send; answers the handle of the credential query (null when it could not be sent).
    static Ref<GWRequestHandle> sendWithSocialNotification(const Ref<GWSocialNotification>& notification);
    // "I unlocked "<title>" in "<game>"!" for an unlock the server accepted: the title and icon are its
    // achievement's, the image id the unlock's own resource id. An unlock without its achievement
    // sends nothing (null).
    static Ref<GWRequestHandle> sendWithAchievement(const GWUnlockedAchievement& unlocked, const std::string& linkedUrl = {});
    // "I unlocked <count> achievements in "<game>"!" with the game's icon.
    static Ref<GWRequestHandle> sendWithAchievements(int32_t count);
    // POST "notifications.xml" with "msg", "image_type", "image_name" (a named image) or "image_id",
    // and "url", under a banner "Published Game Event: <text>" (category 7, type 1, the notification
    // as its user data). Nobody hears how it went beyond the banner.
    static Ref<GWRequestHandle> sendWithoutRequestingPermissionWithSocialNotification(
        const Ref<GWSocialNotification>& notification);
    // GET "client_applications/<running game>/notification_images/show.xml" with "image_name".
    static Ref<GWRequestHandle> getImageUrlForNotificationImageNamed(const std::string& name, const GWDelegate& onSuccess,
                                                                     const GWDelegate& onFailure);

    // The credential query's steps.
    void _credentialsArrived(Object* series, Object* notification);
    void _credentialsFailed();
};

}  // namespace gw
