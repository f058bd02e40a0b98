/*
 * Passes the public calls of GWCurrentUser on to the services and brings their replies back to one
 * delegate. The getters for the player and the counts read the services host directly. Each action
 * starts a request whose success and failure both point at a single hidden target object, which
 * looks up the delegate when the reply arrives and forwards the outcome. The handle is registered
 * under kModule, the same key setDelegate uses to cancel requests when the delegate is cleared.
 * Callbacks do not say which player or game they were about.
 */
#include "sdk/services/social/GWCurrentUser.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/services/social/GWUsersCredentialService.h"

namespace gw {
namespace {

// Returns a reference to the stored pointer, so setDelegate can assign through it. The pointer is
// bare and nothing here keeps the delegate alive: its owner must set null before it is destroyed.
GWCurrentUserDelegate*& currentUserDelegate() {
    static GWCurrentUserDelegate* delegate = nullptr;
    return delegate;
}

// Whether the first section of `result` holds a linked Twitter or Plaza credential. A reply whose
// first object is no section holds no credential: it answers no.
bool holdsSocialNetwork(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (!series || series->count() == 0) return false;
    auto* section = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get());
    // A null section ends in a null page, so one test below covers both a first object of another
    // class and a section without a page.
    const GWPaginatedSeries* credentials = section ? section->page().get() : nullptr;
    if (!credentials) return false;
    // Objects of other classes are passed over and the first match decides; a list with only other
    // kinds of credential runs to the end and answers no.
    for (const Ref<Object>& object : *credentials)
        if (auto* credential = dynamic_cast<GWUsersCredential*>(object.get()))
            if (credential->isTwitter() || credential->isPlaza()) return true;
    return false;
}

// The class as the receiver of its operations' replies.
struct CurrentUserModuleTarget : Object, GWCallbackable {
    // The delegate is read when the reply comes, not when the request was made, so one set in
    // between gets the outcome, and with none set the outcome is dropped. The other callbacks work
    // the same way.
    void _currentUserUnfriendSuccess() {
        if (auto* d = currentUserDelegate()) d->didUnfriend();
    }
    void _currentUserUnfriendFailure() {
        if (auto* d = currentUserDelegate()) d->didFailUnfriend();
    }
    void _currentUserSendFriendRequestSuccess() {
        if (auto* d = currentUserDelegate()) d->didSendFriendRequest();
    }
    void _currentUserSendFriendRequestFailure() {
        if (auto* d = currentUserDelegate()) d->didFailSendFriendRequest();
    }
    void _favoriteCurrentGameSuccess() {
        if (auto* d = currentUserDelegate()) d->didFavoriteCurrentGame();
    }
    void _favoriteCurrentGameFailure() {
        if (auto* d = currentUserDelegate()) d->didFailFavoriteCurrentGame();
    }
    void _checkConnectedToSocialNetworkSuccess(Object* result) {
        if (auto* d = currentUserDelegate()) d->didCheckConnectedToSocialNetwork(holdsSocialNetwork(result));
    }
    void _checkConnectedToSocialNetworkFailure() {
        if (auto* d = currentUserDelegate()) d->didFailCheckConnectedToSocialNetwork();
    }
    // The target has no state that could make it unready; a missing delegate is handled in each
    // callback instead.
    bool canReceiveCallbacksNow() const override { return true; }
};

// Made on first use and held by a static Ref for the rest of the run, so the target is still there
// when a late reply arrives, whatever happened to the delegate.
CurrentUserModuleTarget* currentUserTarget() {
    static Ref<CurrentUserModuleTarget> shared = make<CurrentUserModuleTarget>();
    return shared.get();
}

}  // namespace

Ref<GWUser> GWCurrentUser::currentUser() { return GWServicesHost::current().localUser(); }

int32_t GWCurrentUser::GameweaveBadgeCount() {
    GWServicesHost& host = GWServicesHost::current();
    // Added up afresh on each call: 2 unviewed challenges, 3 pending friends and an unread total
    // of 4 give 9. The cast brings the sum to the signed type the API declares.
    return static_cast<int32_t>(unviewedChallengesCount() + host.pendingFriendsCount() + host.unreadInboxTotal());
}

uint32_t GWCurrentUser::unviewedChallengesCount() { return GWServicesHost::current().unviewedChallengesCount(); }

bool GWCurrentUser::allowsAutoSocialNotifications() { return GWServicesHost::current().userAllowsNotifications(); }

bool GWCurrentUser::hasFriends() { return GWServicesHost::current().lastLoggedInUserHadFriendsOnBootup(); }

void GWCurrentUser::setDelegate(GWCurrentUserDelegate* delegate) {
    // The pointer is cleared before the cancelling, so a callback that ran during it would find no
    // delegate. Replacing one delegate with another cancels nothing; running requests then report
    // to the new one.
    currentUserDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWCurrentUserDelegate* GWCurrentUser::delegate() { return currentUserDelegate(); }

Ref<GWRequestHandle> GWCurrentUser::unfriend(const GWUser& user) {
    return GWRequestHandlesForModule::registered(GWFriendsService::makeLocalUserStopFollowing(user.userId(), GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_currentUserUnfriendSuccess),
                                                                   GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_currentUserUnfriendFailure)), GWCurrentUser::kModule);
}

Ref<GWRequestHandle> GWCurrentUser::sendFriendRequest(const GWUser& user) {
    return GWRequestHandlesForModule::registered(GWFriendsService::makeLocalUserFollow(user.userId(), GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_currentUserSendFriendRequestSuccess),
                                                            GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_currentUserSendFriendRequestFailure)), GWCurrentUser::kModule);
}

Ref<GWRequestHandle> GWCurrentUser::favoriteCurrentGame(const std::optional<std::string>& reviewText) {
    return GWRequestHandlesForModule::registered(GWClientApplicationService::makeGameFavorite(
        GWServicesHost::current().clientApplicationId(), reviewText, GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_favoriteCurrentGameSuccess),
        GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_favoriteCurrentGameFailure)), GWCurrentUser::kModule);
}

Ref<GWRequestHandle> GWCurrentUser::checkConnectedToSocialNetwork() {
    return GWRequestHandlesForModule::registered(GWUsersCredentialService::getIndexOnSuccess(GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_checkConnectedToSocialNetworkSuccess),
                                                                  GWDelegate(currentUserTarget(), &CurrentUserModuleTarget::_checkConnectedToSocialNetworkFailure), true), GWCurrentUser::kModule);
}

}  // namespace gw
