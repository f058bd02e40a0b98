/*
 * Two plain value holders that a reply is read into. The table from getDataMap names a setter for
 * each field, and the getters then hand the stored values to callers. Neither class checks or
 * combines what it is given, so a field whose setter was not called keeps its default of zero,
 * false, empty or null.
 */
#pragma once
// What the client-application service sends beside games and players: a game's profile facts
// compared between the local player and another ("game_profile_page_comparison_info") and one
// player's favourite flag and review of a game ("client_application_user"). Main thread only.

#include <cstdint>
#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"

namespace gw {

// Three pairs of scores, each a local and a compared value, beside the game's own profile facts. A
// score of 0 may be a real zero or a field that was not set, as nothing records which.
class GWGameProfilePageComparisonInfo : public GWResource {
public:
    // The client-application service registers this name as its own literal, so a change here has
    // to be made in populateKnownResources too.
    static constexpr const char* kResourceName = "game_profile_page_comparison_info";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWClientApplicationService"; }
    std::string className() const override { return "GWGameProfilePageComparisonInfo"; }

    const Ref<GWGameProfilePageInfo>& gameProfilePageInfo() const { return mGameProfilePageInfo; }
    void setGameProfilePageInfo(Ref<GWGameProfilePageInfo> v) { mGameProfilePageInfo = std::move(v); }
    int32_t localUsersAchievementsScore() const { return mLocalAchievements; }
    void setLocalUsersAchievementsScore(int32_t v) { mLocalAchievements = v; }
    int32_t comparedUsersAchievementsScore() const { return mComparedAchievements; }
    void setComparedUsersAchievementsScore(int32_t v) { mComparedAchievements = v; }
    int32_t localUsersChallengesScore() const { return mLocalChallenges; }
    void setLocalUsersChallengesScore(int32_t v) { mLocalChallenges = v; }
    int32_t comparedUsersChallengesScore() const { return mComparedChallenges; }
    void setComparedUsersChallengesScore(int32_t v) { mComparedChallenges = v; }
    int32_t localUsersLeaderboardsScore() const { return mLocalLeaderboards; }
    void setLocalUsersLeaderboardsScore(int32_t v) { mLocalLeaderboards = v; }
    int32_t comparedUsersLeaderboardsScore() const { return mComparedLeaderboards; }
    void setComparedUsersLeaderboardsScore(int32_t v) { mComparedLeaderboards = v; }

private:
    Ref<GWGameProfilePageInfo> mGameProfilePageInfo;
    int32_t mLocalAchievements = 0;
    int32_t mComparedAchievements = 0;
    int32_t mLocalChallenges = 0;
    int32_t mComparedChallenges = 0;
    int32_t mLocalLeaderboards = 0;
    int32_t mComparedLeaderboards = 0;
};

class GWPlayerReview : public GWResource {
public:
    // The same text is written as a literal in populateKnownResources and as the scope in
    // setGameIsFavorite; change them together.
    static constexpr const char* kResourceName = "client_application_user";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_player_review_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWClientApplicationService"; }
    std::string className() const override { return "GWPlayerReview"; }

    bool favorite() const { return mFavorite; }
    // The data map points at this exact spelling, lower-case f included, so a rename has to reach
    // getDataMap.
    void setfavorite(bool v) { mFavorite = v; }
    const std::string& review() const { return mReview; }
    void setReview(const std::string& v) { mReview = v; }
    const Ref<GWUser>& user() const { return mUser; }
    void setUser(Ref<GWUser> v) { mUser = std::move(v); }

private:
    bool mFavorite = false;
    std::string mReview;
    // Null until a nested user has been set. The getter returns a reference to this member, so
    // copy the Ref to keep the user beyond the review's life.
    Ref<GWUser> mUser;
};

}  // namespace gw
