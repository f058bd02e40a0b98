/*
 * Turns each question about games into one request on the shared service instance. The static
 * methods fill a parameter set, build the path and pass both to getAction or postAction with the
 * caller's delegates; the narrower methods only fix an argument and forward. Without a shared
 * instance they return null and call neither delegate. One case is answered without a request: the
 * running game's stored profile, when no other player is compared. populateKnownResources tells
 * which class stands for each element name in the replies.
 */
#include "sdk/services/social/GWClientApplicationService.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWSocialClasses.h"

namespace gw {
namespace {

// Resolves the id that goes into paths and parameters. An empty one becomes the running game's id
// at the time of the call, so an empty argument gives "apps/<running id>.xml".
std::string applicationOr(const std::string& applicationId) {
    return applicationId.empty() ? GWServicesHost::current().clientApplicationId() : applicationId;
}

constexpr const char* kDownloadedGameInformation = "Downloaded Game Information";

}  // namespace

// Element names on the left, class names on the right, both plain strings, so a misspelt class is
// not caught when compiling. For the comparison and review classes they equal what getResourceName
// and className return.
void GWClientApplicationService::populateKnownResources(GWResourceNameMap* map) {
    GWSocialClasses::link();
    map->addResource("played_game", "GWPlayedGame");
    map->addResource("user_game_stat", "GWUserGameStat");
    map->addResource("user", "GWUser");
    map->addResource("game_profile_page_info", "GWGameProfilePageInfo");
    map->addResource("game_profile_page_comparison_info", "GWGameProfilePageComparisonInfo");
    map->addResource("client_application_user", "GWPlayerReview");
}

Ref<GWRequestHandle> GWClientApplicationService::getPlayedGamesInScope(const std::string& scope, int32_t page,
                                                                       const GWDelegate& onSuccess,
                                                                       const GWDelegate& onFailure) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", page);
    GWAddText(params, "scope", scope);
    // The notice is a temporary that lives to the end of this statement, which covers the whole
    // getAction call; do not rely on the bare pointer after it.
    return self->getAction("apps.xml", params, onSuccess, onFailure, 2, GWBannerNotice(kDownloadedGameInformation).get());
}

Ref<GWRequestHandle> GWClientApplicationService::getPlayedGamesForLocalUsersFriends(int32_t page, const GWDelegate& onSuccess,
                                                                                    const GWDelegate& onFailure) {
    return getPlayedGamesInScope("people-of-interest", page, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::getPlayedGamesForUser(const std::string& userId, bool favoriteGamesOnly,
                                                                       int32_t page, int32_t countPerPage,
                                                                       const GWDelegate& onSuccess,
                                                                       const GWDelegate& onFailure) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddNumber(params, "page", page);
    GWAddNumber(params, "per_page", countPerPage);
    // Assumes the local player and switches to an explicit path only for somebody else. The last
    // logged-in id counts as the local player too. If that id is "7", then "" and "7" both give
    // "profiles/me/list_games", while "9" gives "profiles/9/list_games" with compared_to_user_id
    // set to "me".
    std::string pathUser = "me";
    if (!userId.empty() && userId != GWServicesHost::current().lastLoggedInUserId()) {
        pathUser = userId;
        GWAddText(params, "compared_to_user_id", "me");
    }
    // Sent only when wanted; otherwise the parameter is left out rather than sent as false.
    if (favoriteGamesOnly) GWAddFlag(params, "only_favorites", true);
    return self->getAction("profiles/" + pathUser + "/list_games", params, onSuccess, onFailure, 2,
                           GWBannerNotice(kDownloadedGameInformation).get());
}

Ref<GWRequestHandle> GWClientApplicationService::getFavoriteGamesForUser(const std::string& userId, int32_t page,
                                                                         int32_t countPerPage, const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure) {
    return getPlayedGamesForUser(userId, true, page, countPerPage, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::getPlayedGamesForUser(const std::string& userId, int32_t page,
                                                                       int32_t countPerPage, const GWDelegate& onSuccess,
                                                                       const GWDelegate& onFailure) {
    return getPlayedGamesForUser(userId, false, page, countPerPage, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::getGameProfilePageComparisonInfo(const std::string& applicationId,
                                                                                  const std::string& comparedToUserId,
                                                                                  const GWDelegate& onSuccess,
                                                                                  const GWDelegate& onFailure) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddFlag(params, "game_profile_page_info", true);
    // The stored info is tried only when no player is compared. With an empty applicationId, or
    // one equal to the stored resource id, it answers; with another game's id, or when nothing is
    // stored, the code falls through to the request. So with "5" stored, "" and "5" are answered
    // here and "6" becomes "apps/6.xml".
    if (!comparedToUserId.empty()) {
        GWAddText(params, "compared_user_id", comparedToUserId);
    } else if (Ref<GWGameProfilePageInfo> local = GWServicesHost::current().localGameProfileInfo()) {
        if (applicationId.empty() || local->resourceId() == applicationId) {
            // onSuccess runs before this method returns, so a caller must be ready for its
            // callback before it has a handle. The series holds a GWGameProfilePageInfo here, not
            // a GWGameProfilePageComparisonInfo.
            onSuccess.invoke(GWPaginatedSeries::paginatedSeriesWithObject(local));
            return {};
        }
    }
    return self->getAction("apps/" + applicationOr(applicationId) + ".xml", params, onSuccess, onFailure, 2,
                           GWBannerNotice("Downloading Game Information").get());
}

Ref<GWRequestHandle> GWClientApplicationService::getGameProfilePageInfo(const std::string& applicationId,
                                                                        const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    return getGameProfilePageComparisonInfo(applicationId, std::string(), onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::getPlayerReviewForGame(const std::string& applicationId,
                                                                        const std::string& userId,
                                                                        const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    // The path gets an actual id for the local player, unlike the "me" used for the played-games
    // list.
    const std::string user = userId.empty() ? GWServicesHost::current().lastLoggedInUserId() : userId;
    return self->getAction("client_applications/" + applicationOr(applicationId) + "/users/" + user + ".xml", {},
                           onSuccess, onFailure, 2, GWBannerNotice("Downloading").get());
}

Ref<GWRequestHandle> GWClientApplicationService::setGameIsFavorite(const std::string& applicationId, bool favorite,
                                                                   const std::optional<std::string>& review,
                                                                   const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    params->pushScope("client_application_user", false);
    // An absent review leaves the field out, while an empty string is still sent as a review; the
    // optional keeps the two cases apart. The copy gives io a local of its own, since the caller's
    // text is const.
    if (review) {
        std::string text = *review;
        params->io("review", text);
    }
    // Sent for true and false alike, as this value is what turns the favourite on or off.
    params->io("favorite", favorite);
    params->popScope();
    return self->postAction("client_applications/" + applicationOr(applicationId) + "/users/review.xml", params, onSuccess,
                            onFailure, 2, nullptr);
}

Ref<GWRequestHandle> GWClientApplicationService::makeGameFavorite(const std::string& applicationId,
                                                                  const std::optional<std::string>& review,
                                                                  const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return setGameIsFavorite(applicationId, true, review, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::unfavoriteGame(const std::string& applicationId,
                                                                const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // Dropping a favourite sends no review, so the request carries the flag alone.
    return setGameIsFavorite(applicationId, false, std::nullopt, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWClientApplicationService::viewedFanClub(const std::string& applicationId) {
    GWClientApplicationService* self = sharedInstance();
    if (!self) return {};
    Parameters params = GWService::newParameters();
    GWAddText(params, "client_application_id", applicationOr(applicationId));
    // Empty delegates and no notice: the returned handle is all a caller gets.
    return self->getAction("client_application_users/fan_club", params, GWDelegate(), GWDelegate(), 3, nullptr);
}

}  // namespace gw
