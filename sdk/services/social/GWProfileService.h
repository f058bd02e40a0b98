#pragma once
// A player's profile: the player, the games the player plays with per-game statistics, the total
// gamerscore and the linked credentials (compared with the local player for someone else); a
// player's gamerscore alone; and telling the server that the local player looked at the own
// profile.
//
// Class operations on the shared instance; each answers its request's handle (null when the request
// could not be sent: without a shared instance no delegate runs; a refused action has run the
// failure delegate). Main thread only.

#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWProfileService : public GWSharedService<GWProfileService> {
public:
    // "played_game", "gamerscore", "user_game_stat", "user" and "users_credential".
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWProfileService"; }

    // GET "profiles/me/" for the local player (an empty id or the local player's), else
    // "profiles/<id>/" with "compared_to_user_id" "me".
    static Ref<GWRequestHandle> getProfileForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getLocalPlayerProfile(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "profiles/<id or me>/gamerscore".
    static Ref<GWRequestHandle> getGamerscoreForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                     const GWDelegate& onFailure);
    // GET "profiles/viewed_own"; nobody hears how it went.
    static Ref<GWRequestHandle> viewedOwnProfilePage();
};

}  // namespace gw
