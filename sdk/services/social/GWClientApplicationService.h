#pragma once
// The games of the network as client applications: the games players play (by scope, a player's
// list, favourites), a game's profile facts (and the comparison of the local player with another in
// it), a player's review of a game, making a game a favourite with a review or not, and telling the
// server that the fan-club page was seen. A missing application id means the running game.
//
// Class operations on the shared instance; each answers its request's handle (null when the request
// could not be sent, or when the answer came without one: the running game's own facts). Main
// thread only.

#include <optional>
#include <string>

#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

class GWClientApplicationService : public GWSharedService<GWClientApplicationService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWClientApplicationService"; }

    // GET "apps.xml" with "page" and "scope".
    static Ref<GWRequestHandle> getPlayedGamesInScope(const std::string& scope, int32_t page, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPlayedGamesForLocalUsersFriends(int32_t page, const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure);
    // GET "profiles/<me or id>/list_games" with "page", "per_page", "compared_to_user_id" "me" for
    // another player, and "only_favorites" when asked.
    static Ref<GWRequestHandle> getPlayedGamesForUser(const std::string& userId, bool favoriteGamesOnly, int32_t page,
                                                      int32_t countPerPage, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getFavoriteGamesForUser(const std::string& userId, int32_t page, int32_t countPerPage,
                                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPlayedGamesForUser(const std::string& userId, int32_t page, int32_t countPerPage,
                                                      const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "apps/<id>.xml" with "game_profile_page_info" and "compared_user_id" when one is given. The
    // running game's own facts without a compared player come from the login's stored info at once,
    // online or not (null answer).
    static Ref<GWRequestHandle> getGameProfilePageComparisonInfo(const std::string& applicationId,
                                                                 const std::string& comparedToUserId,
                                                                 const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getGameProfilePageInfo(const std::string& applicationId, const GWDelegate& onSuccess,
                                                       const GWDelegate& onFailure);
    // GET "client_applications/<id>/users/<user>.xml" (no user: the local player).
    static Ref<GWRequestHandle> getPlayerReviewForGame(const std::string& applicationId, const std::string& userId,
                                                       const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // POST "client_applications/<id>/users/review.xml" with "client_application_user[review]" (when
    // given) and "client_application_user[favorite]".
    static Ref<GWRequestHandle> setGameIsFavorite(const std::string& applicationId, bool favorite,
                                                  const std::optional<std::string>& review, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure);
    static Ref<GWRequestHandle> makeGameFavorite(const std::string& applicationId, const std::optional<std::string>& review,
                                                 const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> unfavoriteGame(const std::string& applicationId, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure);
    // GET "client_application_users/fan_club"; nobody hears how it went.
    static Ref<GWRequestHandle> viewedFanClub(const std::string& applicationId);
};

}  // namespace gw
