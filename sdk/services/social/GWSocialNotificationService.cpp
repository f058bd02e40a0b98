/*
 * Publishes a post in two stages: it first asks for the player's credentials, then decides from
 * the reply whether to post, ask the player or do nothing. The text and achievement senders only
 * build a notification and hand it to sendWithSocialNotification, which starts the query. The
 * notification travels with the query as the delegate's extra object and comes back in
 * _credentialsArrived. The outcome of the query, not of the post, is reported to
 * GWSocialNotificationApi.
 */
#include "sdk/services/social/GWSocialNotificationService.h"

#include <cstdio>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWSocialClasses.h"
#include "sdk/services/social/GWSocialNotificationApi.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/services/social/GWUsersCredentialService.h"

namespace gw {
namespace {

// The credentials of the reply's first section (or of the list itself when it has no sections).
std::vector<Ref<GWUsersCredential>> firstSectionCredentials(const GWPaginatedSeries* series) {
    std::vector<Ref<GWUsersCredential>> credentials;
    if (!series || series->count() == 0) return credentials;
    const GWPaginatedSeries* list = series;
    // Only the first object decides the shape of the reply. With sections A and B the list becomes
    // A's page and B is ignored; with plain credentials the series itself is read.
    if (auto* section = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get())) list = section->page().get();
    // A section may come without a page, which counts as no credentials.
    if (!list) return credentials;
    for (const Ref<Object>& object : *list)
        if (auto* credential = dynamic_cast<GWUsersCredential*>(object.get())) credentials.emplace_back(credential);
    return credentials;
}

}  // namespace

void GWSocialNotificationService::populateKnownResources(GWResourceNameMap* map) {
    // Needed so that the class named below is registered when a reply asks for it.
    GWSocialClasses::link();
    map->addResource(GWImageUrl::kResourceName, "GWImageUrl");
}

Ref<GWRequestHandle> GWSocialNotificationService::sendWithText(const std::string& text) {
    return sendWithSocialNotification(GWSocialNotification::initWithText(text));
}

Ref<GWRequestHandle> GWSocialNotificationService::sendWithText(const std::string& text, const std::string& imageNamed,
                                                               const std::string& linkedUrl) {
    return sendWithSocialNotification(GWSocialNotification::initWithText(text, imageNamed, linkedUrl));
}

Ref<GWRequestHandle> GWSocialNotificationService::sendWithAchievement(const GWUnlockedAchievement& unlocked,
                                                                      const std::string& linkedUrl) {
    // A reply's unlock without its achievement has no title to post: posting would publish
    // "I unlocked "" in ..." on the player's networks.
    const GWAchievement* found = unlocked.achievement();
    if (!found) return {};
    const GWAchievement& achievement = *found;
    const std::string text =
        "I unlocked \"" + achievement.title() + "\" in \"" + GWServicesHost::current().applicationShortDisplayName() + "\"!";
    // The identifier is the unlock's own resource id, or "" when it has none, not an id taken from
    // the achievement.
    Ref<GWSocialNotification> notification = GWSocialNotification::initWithText(
        text, GWSocialNotificationImage{GWSocialNotification::kAchievementDefinitions, unlocked.resourceId().value_or("")},
        linkedUrl);
    notification->setImageUrl(achievement.iconUrl());
    return sendWithSocialNotification(notification);
}

Ref<GWRequestHandle> GWSocialNotificationService::sendWithAchievements(int32_t count) {
    const std::string text = "I unlocked " + std::to_string(count) + " achievements in \"" +
                             GWServicesHost::current().applicationShortDisplayName() + "\"!";
    // "game_icon" takes the place of an achievement id, so it is sent as "image_id" and not as
    // "image_name".
    return sendWithSocialNotification(
        GWSocialNotification::initWithText(text, GWSocialNotificationImage{GWSocialNotification::kAchievementDefinitions, "game_icon"}));
}

Ref<GWRequestHandle> GWSocialNotificationService::sendWithSocialNotification(const Ref<GWSocialNotification>& notification) {
    GWSocialNotificationService* self = sharedInstance();
    if (!self || !notification) return {};
    // The returned handle belongs to the credential query. Cancelling it while it waits stops the
    // post, since posting only starts from _credentialsArrived.
    return GWUsersCredentialService::getIndexOnSuccess(
        GWDelegate(self, &GWSocialNotificationService::_credentialsArrived, notification.get()),
        GWDelegate(self, &GWSocialNotificationService::_credentialsFailed), true);
}

void GWSocialNotificationService::_credentialsArrived(Object* result, Object* object) {
    auto* notification = dynamic_cast<GWSocialNotification*>(object);
    std::vector<Ref<GWUsersCredential>> credentials = firstSectionCredentials(dynamic_cast<GWPaginatedSeries*>(result));
    bool permitted = false;
    std::vector<std::string> types;
    for (const Ref<GWUsersCredential>& credential : credentials) {
        // Basic credentials count neither as a type to show nor as a permission. With one basic
        // credential and two others, of which one has the global permission, types has two entries
        // and permitted is true.
        if (credential->isHttpBasic()) continue;
        types.push_back(credential->credentialType());
        permitted = permitted || credential->hasGlobalPermissions();
    }
    if (permitted && notification) {
        GWServicesHost& host = GWServicesHost::current();
        // Without a remembered choice the player is asked and nothing is posted from here. A
        // remembered yes posts at once; a remembered no falls through both branches silently.
        if (!host.userHasRememberedChoiceForNotifications()) {
            host.launchRequestUserPermissionForSocialNotification(notification, types);
        } else if (host.userAllowsNotifications()) {
            sendWithoutRequestingPermissionWithSocialNotification(Ref<GWSocialNotification>(notification));
        }
    }
    // Runs on every path, even when there were no usable credentials or the player had refused, so
    // it means only that the query succeeded.
    GWSocialNotificationApi::sendSuccess();
}

void GWSocialNotificationService::_credentialsFailed() { GWSocialNotificationApi::sendFailure(); }

// Checks neither credentials nor the player's choice; the caller must have settled both, as
// _credentialsArrived does.
Ref<GWRequestHandle> GWSocialNotificationService::sendWithoutRequestingPermissionWithSocialNotification(
    const Ref<GWSocialNotification>& notification) {
    GWSocialNotificationService* self = sharedInstance();
    if (!self || !notification) return {};
    Parameters params = GWService::newParameters();
    GWAddText(params, "msg", notification->text());
    GWAddText(params, "image_type", notification->imageType());
    // The key depends on the kind: "notification_images" sends the identifier as "image_name",
    // while "achievement_definitions", or the empty kind of a text-only post, uses "image_id". The
    // notification's image URL is not sent.
    GWAddText(params, notification->imageType() == GWSocialNotification::kNotificationImages ? "image_name" : "image_id",
              notification->imageIdentifier());
    GWAddText(params, "url", notification->url());
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText("Published Game Event: " + notification->text(), 7, 1);
    // Attaches the post to the notice, so whoever handles the notice can get back to it.
    notice->setNotificationUserData(notification);
    // Both delegates are empty, so a failed post is not reported to GWSocialNotificationApi.
    return self->postAction("notifications.xml", params, GWDelegate(), GWDelegate(), 1, notice.get());
}

Ref<GWRequestHandle> GWSocialNotificationService::getImageUrlForNotificationImageNamed(const std::string& name,
                                                                                       const GWDelegate& onSuccess,
                                                                                       const GWDelegate& onFailure) {
    GWSocialNotificationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddText(params, "image_name", name);
    // The image is looked up within the current application, whose id is part of the path; only
    // the name goes as a parameter.
    return self->getAction("client_applications/" + GWServicesHost::current().clientApplicationId() +
                               "/notification_images/show.xml",
                           params, onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
