/*
 * Lists who follows whom and changes it. The follower and followed lists come from "users.xml" and
 * differ in their parameters: "scope" picks the direction, "user_id" the player. Shorter forms
 * fill in the local player or a parameter and end in a fuller one. Following, unfollowing and
 * removing a follower share one path and are told apart by the verb and a parameter. Without a
 * shared instance no request is made and neither delegate is called. Only the reply to
 * isLocalUserFollowingAnyone is reworked here before the caller gets it.
 */
#include "sdk/services/social/GWFriendsService.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWGamePlayer.h"
#include "sdk/services/social/GWSocialClasses.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {
namespace {

// Stands in the server's word for the local player when no id is given: "" gives "me", "12" gives
// "12".
std::string meOr(const std::string& userId) { return userId.empty() ? "me" : userId; }

// There is no fallback to "me" here: the id is the other player's and the local player is implied,
// so callers need a real id.
std::string followingPath(const std::string& userId) { return "users/" + userId + "/following.xml"; }

}  // namespace

void GWFriendsService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    map->addResource("user", "GWUser");
    map->addResource(GWGamePlayer::kResourceName, "GWGamePlayer");
    map->addResource("users_credential", "GWUsersCredential");
}

// The general form that the other followed-player overloads end in. user_id and scope are added to
// the caller's own parameter set, so give each call a fresh one from newParameters and put extras
// such as "page" in beforehand.
Ref<GWRequestHandle> GWFriendsService::getUsersFollowedByUser(const std::string& userId, const Parameters& params,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    GWAddText(params, "user_id", meOr(userId));
    GWAddText(params, "scope", "people-of-interest");
    return self->getAction("users.xml", params, onSuccess, onFailure, 2, GWBannerNotice("Downloaded Friends").get());
}

Ref<GWRequestHandle> GWFriendsService::getUsersFollowedByUser(const std::string& userId, int32_t pageIndex,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", pageIndex);
    return getUsersFollowedByUser(userId, params, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWFriendsService::getUsersFollowedByLocalUser(int32_t pageIndex, const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure) {
    return getUsersFollowedByUser(std::string(), pageIndex, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWFriendsService::getAllUsersFollowedByUserAlphabetical(const std::string& userId,
                                                                             const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    Parameters params = GWService::newParameters();
    // Takes the place of a page number: this form sends no "page".
    GWAddFlag(params, "full_alphabetical_list", true);
    return getUsersFollowedByUser(userId, params, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWFriendsService::getAllUsersFollowedByLocalUserAlphabetical(const GWDelegate& onSuccess,
                                                                                  const GWDelegate& onFailure) {
    return getAllUsersFollowedByUserAlphabetical(std::string(), onSuccess, onFailure);
}

// The full alphabetical list with a game filter added. With both ids empty it asks for the players
// followed by "me", filtered by the running game's id.
Ref<GWRequestHandle> GWFriendsService::getAllUsersWithApp(const std::string& applicationId, const std::string& userId,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Parameters params = GWService::newParameters();
    GWAddFlag(params, "full_alphabetical_list", true);
    GWAddText(params, "with_client_application",
        applicationId.empty() ? GWServicesHost::current().clientApplicationId() : applicationId);
    GWAddText(params, "not_sectioned", "yes");
    return getUsersFollowedByUser(userId, params, onSuccess, onFailure);
}

// Paged counterpart of getAllUsersWithApp. It builds the request itself but sends the same
// user_id, scope and filter names, so a change to one of those names has to be made in both
// places.
Ref<GWRequestHandle> GWFriendsService::getUsersWithAppFollowedByUser(const std::optional<std::string>& applicationId,
                                                                     const std::string& userId, int32_t pageIndex,
                                                                     const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", pageIndex);
    GWAddText(params, "user_id", meOr(userId));
    GWAddText(params, "scope", "people-of-interest");
    // Only an absent id means the running game here; an empty string is passed on as it is, while
    // getAllUsersWithApp treats empty as absent. The host is asked for its id in either case,
    // because value_or has its argument evaluated first.
    GWAddText(params, "with_client_application", applicationId.value_or(GWServicesHost::current().clientApplicationId()));
    return self->getAction("users.xml", params, onSuccess, onFailure, 2, GWBannerNotice("Downloaded Friends").get());
}

Ref<GWRequestHandle> GWFriendsService::getUsersWithAppFollowedByLocalUser(const std::optional<std::string>& applicationId,
                                                                          int32_t pageIndex, const GWDelegate& onSuccess,
                                                                          const GWDelegate& onFailure) {
    return getUsersWithAppFollowedByUser(applicationId, std::string(), pageIndex, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWFriendsService::getUsersFollowingUser(const std::string& userId, bool excludeUsersFollowedByTarget,
                                                             int32_t pageIndex, const GWDelegate& onSuccess,
                                                             const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", pageIndex);
    // For the local player user_id is left out, not sent as "me" as the followed-player lists do.
    if (!userId.empty()) GWAddText(params, "user_id", userId);
    GWAddText(params, "scope", "followers");
    if (excludeUsersFollowedByTarget) GWAddFlag(params, "im-not-following", true);
    return self->getAction("users.xml", params, onSuccess, onFailure, 2, GWBannerNotice("Downloaded Followers").get());
}

Ref<GWRequestHandle> GWFriendsService::getUsersFollowingLocalUser(int32_t pageIndex, bool excludeUsersFollowedByTarget,
                                                                  const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getUsersFollowingUser(std::string(), excludeUsersFollowedByTarget, pageIndex, onSuccess, onFailure);
}

// Asks for a single followed player, as one row is enough to know that the list is not empty. The
// caller's onSuccess is chained behind onIsLocalUserFollowingAnyoneSuccess, which swaps the series
// for a GWBooleanResult; onFailure is handed over untouched.
Ref<GWRequestHandle> GWFriendsService::isLocalUserFollowingAnyone(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", 1);
    GWAddNumber(params, "per_page", 1);
    GWAddText(params, "user_id", "me");
    GWAddText(params, "scope", "people-of-interest");
    return self->getAction("users.xml", params,
                           GWDelegate(self, &GWFriendsService::onIsLocalUserFollowingAnyoneSuccess, onSuccess), onFailure,
                           0, nullptr);
}

// Turns the one-row page into a yes or no: one entry gives true, an empty series or a result of
// another class gives false. An unexpected reply therefore reads as following nobody, not as a
// failure.
void GWFriendsService::onIsLocalUserFollowingAnyoneSuccess(Object* result, Object* chained) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    auto* next = dynamic_cast<GWDelegateChained*>(chained);
    // chained carries the caller's delegate; without it there is nobody to tell.
    if (!next) return;
    next->invokeWith(make<GWBooleanResult>(series && series->count() > 0).get());
}

Ref<GWRequestHandle> GWFriendsService::makeLocalUserFollow(const std::string& userId, const GWDelegate& onSuccess,
                                                           const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    return self->postAction(followingPath(userId), GWService::newParameters(), onSuccess, onFailure, 2, GWBannerNotice("Followed").get());
}

// Same path as makeLocalUserFollow; the DELETE in place of the POST is what undoes the follow.
Ref<GWRequestHandle> GWFriendsService::makeLocalUserStopFollowing(const std::string& userId, const GWDelegate& onSuccess,
                                                                  const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    return self->deleteAction(followingPath(userId), GWService::newParameters(), onSuccess, onFailure, 2,
                              GWBannerNotice("Stopped Following").get());
}

Ref<GWRequestHandle> GWFriendsService::removeLocalUsersFollower(const std::string& userId, const GWDelegate& onSuccess,
                                                                const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    // Apart from the notice, this is the only difference from makeLocalUserStopFollowing. Without
    // it the request would end the local player's following of that user instead of removing the
    // user as a follower.
    GWAddText(params, "follower", "yes");
    return self->deleteAction(followingPath(userId), params, onSuccess, onFailure, 2, GWBannerNotice("Removed Follower").get());
}

// Sends no user id: the page number is the one parameter, and no notice is passed.
Ref<GWRequestHandle> GWFriendsService::getInvitableFriends(int32_t pageIndex, const GWDelegate& onSuccess,
                                                           const GWDelegate& onFailure) {
    GWFriendsService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", pageIndex);
    return self->getAction("invites/new/invitable_friends", params, onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
