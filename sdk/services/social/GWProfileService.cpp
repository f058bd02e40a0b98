/*
 * Builds the paths of the profile requests and sends them through the shared service instance,
 * passing the caller's delegates along unchanged. It also tells the name map which class stands
 * for each resource name in a reply. Each request returns a null handle when there is no shared
 * instance.
 */
#include "sdk/services/social/GWProfileService.h"

#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWSocialClasses.h"

namespace gw {

void GWProfileService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    // The second string must equal the name under which GWSocialClasses.cpp registers the class.
    map->addResource("played_game", "GWPlayedGame");
    map->addResource("gamerscore", "GWGamerscore");
    map->addResource("user_game_stat", "GWUserGameStat");
    map->addResource("user", "GWUser");
    map->addResource("users_credential", "GWUsersCredential");
}

Ref<GWRequestHandle> GWProfileService::getProfileForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                         const GWDelegate& onFailure) {
    GWProfileService* self = sharedInstance();
    if (!self) return {};
    // The own profile is requested without the comparison parameter, which would compare the
    // player with themselves.
    if (userId.empty() || userId == GWServicesHost::current().lastLoggedInUserId())
        return self->getAction("profiles/me/", {}, onSuccess, onFailure, 0, nullptr);
    Parameters params = GWService::newParameters();
    GWAddText(params, "compared_to_user_id", "me");
    return self->getAction("profiles/" + userId + "/", params, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWProfileService::getLocalPlayerProfile(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getProfileForUser(std::string(), onSuccess, onFailure);
}

Ref<GWRequestHandle> GWProfileService::getGamerscoreForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                            const GWDelegate& onFailure) {
    GWProfileService* self = sharedInstance();
    if (!self) return {};
    // An empty id gives "profiles/me/gamerscore" and "42" gives "profiles/42/gamerscore". The
    // local player's own id is not replaced by "me" here.
    return self->getAction("profiles/" + (userId.empty() ? std::string("me") : userId) + "/gamerscore", {}, onSuccess,
                           onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWProfileService::viewedOwnProfilePage() {
    GWProfileService* self = sharedInstance();
    if (!self) return {};
    return self->getAction("profiles/viewed_own", {}, GWDelegate(), GWDelegate(), 3, nullptr);
}

}  // namespace gw
