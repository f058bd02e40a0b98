/*
 * Defines two records filled from replies: each class names its element and, through getDataMap(),
 * the setters that receive its fields, and callers read the results through the getters. A member
 * whose setter never runs keeps its initial zero, false or empty value, so a getter alone cannot
 * tell a real zero from an absent one.
 */
#pragma once
// A player's numbers as the profile service sends them: the total gamerscore ("gamerscore") and one
// player's statistics in one game ("user_game_stat": owns it, gamerscore in it, a favourite).
// Main thread only, like every resource.

#include <cstdint>
#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWGamerscore : public GWResource {
public:
    static constexpr const char* kResourceName = "gamerscore";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_gamerscore_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWProfileService"; }
    std::string className() const override { return "GWGamerscore"; }

    uint32_t userId() const { return mUserId; }
    void setUserId(uint32_t v) { mUserId = v; }
    uint32_t gamerscore() const { return mGamerscore; }
    void setGamerscore(uint32_t v) { mGamerscore = v; }

private:
    uint32_t mUserId = 0;
    uint32_t mGamerscore = 0;
};

class GWUserGameStat : public GWResource {
public:
    static constexpr const char* kResourceName = "user_game_stat";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_user_game_stat_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    // Unlike GWGamerscore, this class does not override getService(), so the answer is the one
    // inherited from GWResource.
    std::string className() const override { return "GWUserGameStat"; }

    bool userHasGame() const { return mUserHasGame; }
    void setUserHasGame(bool v) { mUserHasGame = v; }
    const std::string& userId() const { return mUserId; }
    // The id is kept as text here, while GWGamerscore holds a number, so ids from the two classes
    // need converting before they are compared.
    void setUserId(const std::string& v) { mUserId = v; }
    uint32_t userGamerScore() const { return mUserGamerScore; }
    void setUserGamerscore(uint32_t v) { mUserGamerScore = v; }
    bool userFavoritedGame() const { return mUserFavoritedGame; }
    void setUserFavoritedGame(bool v) { mUserFavoritedGame = v; }

private:
    // Starts false, so a statistic whose flag was never set reads as the player not having the
    // game.
    bool mUserHasGame = false;
    std::string mUserId;
    uint32_t mUserGamerScore = 0;
    bool mUserFavoritedGame = false;
};

}  // namespace gw
