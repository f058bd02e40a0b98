#pragma once
// The player's account settings on the server: the list (the settings page's index), one setting by
// key, setting a yes-or-no setting by id or by key; and the player's subscription to a game
// developer's newsletter, read, taken out and cancelled.
//
// Class operations on the shared instance, each under the foreground banner; each answers its
// request's handle (null when the request could not be sent: without a shared instance no delegate
// runs; a refused action has run the failure delegate). Main thread only.

#include <optional>
#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWUserSettingService : public GWSharedService<GWUserSettingService> {
public:
    // "user_setting" and "setting" → GWUserSetting, "user_setting_push_controller" →
    // GWUserSettingPushController, "news_letter_subscription" → GWNewsletterSubscription.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWUserSettingService"; }

    // GET "users/@me/settings.xml" with the device's "udid".
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    static Ref<GWRequestHandle> getIndex(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "users/@me/settings/<key>.xml".
    static Ref<GWRequestHandle> getUserSettingWithKey(const std::string& key, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    // POST "users/@me/settings.xml" with "user_setting[id]" (or "[key]") and "user_setting[value]".
    static Ref<GWRequestHandle> setUserSettingWithId(const std::string& settingId, bool value, const GWDelegate& onSuccess,
                                                     const GWDelegate& onFailure);
    static Ref<GWRequestHandle> setUserSettingWithKey(const std::string& key, bool value, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    // GET "client_applications/<id>/news_letter_subscription.xml" (no id: the running game).
    static Ref<GWRequestHandle> getSubscribingToDeveloperNewsLetter(const std::optional<std::string>& clientApplicationId,
                                                                    const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // POST (subscribe) or DELETE (unsubscribe) on that path.
    static Ref<GWRequestHandle> setSubscribeToDeveloperNewsLetter(bool subscribe,
                                                                  const std::optional<std::string>& clientApplicationId,
                                                                  const GWDelegate& onSuccess, const GWDelegate& onFailure);
};

}  // namespace gw
