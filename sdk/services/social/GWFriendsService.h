#pragma once
// The follow graph of the network: whom a player follows (friends), who follows a player
// (followers), friends who play a given game, the friends the player can invite, and the local
// player's actions: follow, stop following and remove a follower. Replies are lists of "user"
// elements, possibly in sections of the server's making.
//
// Class operations on the shared instance; each answers its request's handle (null when the request
// could not be sent: without a shared instance no delegate runs; a refused action has run the
// failure delegate). "me" names the local player in the parameters; an empty
// user id means the local player. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

// A yes or no delivered to a success delegate.
class GWBooleanResult : public Object {
public:
    explicit GWBooleanResult(bool value) : mValue(value) {}
    bool value() const { return mValue; }
    std::string className() const override { return "GWBooleanResult"; }

private:
    bool mValue;
};

class GWFriendsService : public GWSharedService<GWFriendsService> {
public:
    // "user" → GWUser, "game_player" → GWGamePlayer, "users_credential" → GWUsersCredential.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWFriendsService"; }

    // GET "users.xml" with what `params` holds, then "user_id" (the id or "me") and "scope"
    // "people-of-interest"; under the banner "Downloaded Friends".
    static Ref<GWRequestHandle> getUsersFollowedByUser(const std::string& userId, const Parameters& params,
                                                       const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // One page of the players `userId` follows.
    static Ref<GWRequestHandle> getUsersFollowedByUser(const std::string& userId, int32_t pageIndex,
                                                       const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getUsersFollowedByLocalUser(int32_t pageIndex, const GWDelegate& onSuccess,
                                                            const GWDelegate& onFailure);
    // The whole list, sorted by name ("full_alphabetical_list").
    static Ref<GWRequestHandle> getAllUsersFollowedByUserAlphabetical(const std::string& userId, const GWDelegate& onSuccess,
                                                                      const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getAllUsersFollowedByLocalUserAlphabetical(const GWDelegate& onSuccess,
                                                                           const GWDelegate& onFailure);
    // The whole list of those who play `applicationId` (empty: the running game), in one section.
    static Ref<GWRequestHandle> getAllUsersWithApp(const std::string& applicationId, const std::string& userId,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // One page of those who play the game; only a null id means the running game (an empty one is
    // sent as it is).
    static Ref<GWRequestHandle> getUsersWithAppFollowedByUser(const std::optional<std::string>& applicationId,
                                                              const std::string& userId, int32_t pageIndex,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getUsersWithAppFollowedByLocalUser(const std::optional<std::string>& applicationId,
                                                                   int32_t pageIndex, const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure);
    // One page of the players following `userId` ("user_id" is sent only for a given id), only those
    // it does not follow back when `excludeUsersFollowedByTarget`; under the banner "Downloaded
    // Followers".
    static Ref<GWRequestHandle> getUsersFollowingUser(const std::string& userId, bool excludeUsersFollowedByTarget,
                                                      int32_t pageIndex, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getUsersFollowingLocalUser(int32_t pageIndex, bool excludeUsersFollowedByTarget,
                                                           const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Asks for one friend of the local player; `onSuccess` receives a GWBooleanResult: whether there
    // is any.
    static Ref<GWRequestHandle> isLocalUserFollowingAnyone(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // POST / DELETE "users/<id>/following.xml"; removing a follower adds "follower" = "yes".
    static Ref<GWRequestHandle> makeLocalUserFollow(const std::string& userId, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure);
    static Ref<GWRequestHandle> makeLocalUserStopFollowing(const std::string& userId, const GWDelegate& onSuccess,
                                                           const GWDelegate& onFailure);
    static Ref<GWRequestHandle> removeLocalUsersFollower(const std::string& userId, const GWDelegate& onSuccess,
                                                         const GWDelegate& onFailure);
    // One page of the friends the local player can invite to the running game.
    static Ref<GWRequestHandle> getInvitableFriends(int32_t pageIndex, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure);

    // The private step of isLocalUserFollowingAnyone.
    void onIsLocalUserFollowingAnyoneSuccess(Object* series, Object* chained);
};

}  // namespace gw
