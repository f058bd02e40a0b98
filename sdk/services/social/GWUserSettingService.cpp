/*
 * Turns calls about the player's settings and newsletter subscription into server requests. The
 * static operations fetch the shared instance, build a path or parameters, and hand both delegates
 * to a GET, POST or DELETE action together with a banner notice. Both boolean setters meet in
 * setBool, and the newsletter calls share newsletterPath, so reading, subscribing and
 * unsubscribing address the same resource. The names registered in populateKnownResources tie
 * reply elements to their classes.
 */
#include "sdk/services/social/GWUserSettingService.h"

#include "platform/foundation/Device.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWSocialClasses.h"
#include "sdk/services/social/GWUserSetting.h"

namespace gw {
namespace {

constexpr const char* kSettingsPath = "users/@me/settings.xml";

// Only an absent id selects the running game: "42" gives
// "client_applications/42/news_letter_subscription.xml", and an empty string counts as present.
// The argument of value_or is evaluated either way, so the services host is asked even when an id
// is passed.
std::string newsletterPath(const std::optional<std::string>& clientApplicationId) {
    return "client_applications/" + clientApplicationId.value_or(GWServicesHost::current().clientApplicationId()) +
           "/news_letter_subscription.xml";
}

// Shared body of the two public setters: `field` is "id" or "key" and says how `which` identifies
// the setting. With "key", "k1" and true, the request carries user_setting[key]=k1 and
// user_setting[value]=1.
Ref<GWRequestHandle> setBool(const char* field, const std::string& which, bool value, const GWDelegate& onSuccess,
                             const GWDelegate& onFailure) {
    GWUserSettingService* self = GWUserSettingService::sharedInstance();
    if (!self) return {};
    GWService::Parameters params = GWService::newParameters();
    // Both fields must be written between pushScope and popScope, because the open scope gives
    // them their "user_setting[...]" prefix.
    params->pushScope("user_setting", false);
    std::string text = which;
    params->io(field, text);
    params->io("value", value);
    params->popScope();
    return self->postAction(kSettingsPath, params, onSuccess, onFailure, 2, GWBannerNotice("Updated Setting").get());
}

}  // namespace

void GWUserSettingService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    map->addResource("user_setting", "GWUserSetting");
    map->addResource("setting", "GWUserSetting");
    map->addResource(GWUserSettingPushController::kResourceName, "GWUserSettingPushController");
    map->addResource(GWNewsletterSubscription::kResourceName, "GWNewsletterSubscription");
}

Ref<GWRequestHandle> GWUserSettingService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Parameters params = GWService::newParameters();
    GWAddText(params, "udid", Device::deviceId());
    return getAction(kSettingsPath, params, onSuccess, onFailure, 2, GWBannerNotice("Downloaded Settings").get());
}

// Static entry to the virtual getIndexOnSuccess, for callers that hold no instance.
Ref<GWRequestHandle> GWUserSettingService::getIndex(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWUserSettingService* self = sharedInstance();
    return self ? self->getIndexOnSuccess(onSuccess, onFailure) : nullptr;
}

Ref<GWRequestHandle> GWUserSettingService::getUserSettingWithKey(const std::string& key, const GWDelegate& onSuccess,
                                                                 const GWDelegate& onFailure) {
    GWUserSettingService* self = sharedInstance();
    if (!self) return {};
    // The key joins the path exactly as given, so it has to be usable as a path segment.
    return self->getAction("users/@me/settings/" + key + ".xml", {}, onSuccess, onFailure, 2,
                           GWBannerNotice("Downloaded Settings").get());
}

Ref<GWRequestHandle> GWUserSettingService::setUserSettingWithId(const std::string& settingId, bool value,
                                                                const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return setBool("id", settingId, value, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWUserSettingService::setUserSettingWithKey(const std::string& key, bool value,
                                                                 const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return setBool("key", key, value, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWUserSettingService::getSubscribingToDeveloperNewsLetter(
    const std::optional<std::string>& clientApplicationId, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWUserSettingService* self = sharedInstance();
    if (!self) return {};
    return self->getAction(newsletterPath(clientApplicationId), {}, onSuccess, onFailure, 2,
                           GWBannerNotice("Retrieving Data").get());
}

Ref<GWRequestHandle> GWUserSettingService::setSubscribeToDeveloperNewsLetter(
    bool subscribe, const std::optional<std::string>& clientApplicationId, const GWDelegate& onSuccess,
    const GWDelegate& onFailure) {
    GWUserSettingService* self = sharedInstance();
    if (!self) return {};
    // The verb alone carries the choice: both branches use the same path and send no parameters.
    if (subscribe)
        return self->postAction(newsletterPath(clientApplicationId), {}, onSuccess, onFailure, 2,
                                GWBannerNotice("Subscribing").get());
    return self->deleteAction(newsletterPath(clientApplicationId), {}, onSuccess, onFailure, 2,
                              GWBannerNotice("Unsubscribing").get());
}

}  // namespace gw
