#pragma once
// A game of the network as the discovery pages and the profiles list it: its name, icon, id, the
// gamerscore it offers, how many of the player's friends own it, each listed player's statistics in
// it, its store link, and the player's favourite flag and review. Reply element "played_game";
// served by the profile service.
//
// Public API: getFeaturedGames reads the developer's picks and getGameIcon the game's icon; both
// answer the class-wide delegate (GWPlayedGameDelegate) and register their handles under the module
// "GWPlayedGame"; setting the delegate to null drops them. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/social/GWGameStats.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWPlayedGame;
class GWRequestHandle;
class Picture;

// What the class-wide delegate hears; every operation has a default that does nothing.
class GWPlayedGameDelegate {
public:
    virtual ~GWPlayedGameDelegate() = default;
    // The developer's picks: the reply's objects (possibly none), its games and whatever else it held.
    virtual void didGetFeaturedGames(const std::vector<Ref<Object>>& /*objects*/) {}
    virtual void didFailGetFeaturedGames() {}
    virtual void didGetGameIcon(const Ref<Picture>& /*icon*/, GWPlayedGame* /*game*/) {}
    virtual void didFailGetGameIconGWPlayedGame(GWPlayedGame* /*game*/) {}
};

class GWPlayedGame : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "played_game";
    static constexpr const char* kModule = "GWPlayedGame";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_played_game_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWProfileService"; }
    std::string className() const override { return "GWPlayedGame"; }
    bool canReceiveCallbacksNow() const override { return true; }

    // Public API ---------------------------------------------------------------------------------------
    static void setDelegate(GWPlayedGameDelegate* delegate);
    static GWPlayedGameDelegate* delegate();
    // The discovery page "developers_picks", page 1.
    static Ref<GWRequestHandle> getFeaturedGames();
    // The icon: from the image cache at once (the delegate hears it before this returns; null answer),
    // else downloaded (the download's handle).
    Ref<GWRequestHandle> getGameIcon();

    // The statistics of the player who logged in last, or null.
    Ref<GWUserGameStat> getLocalUsersGameStat() const;
    // Whether that player owns the game (no statistics: no).
    bool isOwnedByCurrentUser() const;

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    const std::string& clientApplicationId() const { return mClientApplicationId; }
    void setClientApplicationId(const std::string& v) { mClientApplicationId = v; }
    uint32_t totalGamerscore() const { return mTotalGamerscore; }
    void setTotalGamerscore(uint32_t v) { mTotalGamerscore = v; }
    uint32_t friendsWithApp() const { return mFriendsWithApp; }
    void setFriendsWithApp(uint32_t v) { mFriendsWithApp = v; }
    const std::vector<Ref<GWUserGameStat>>& userGameStats() const { return mUserGameStats; }
    void setUserGameStats(std::vector<Ref<GWUserGameStat>> v) { mUserGameStats = std::move(v); }
    const std::string& iTunesAppStoreUrl() const { return mITunesAppStoreUrl; }
    void setITunesAppStoreUrl(const std::string& v) { mITunesAppStoreUrl = v; }
    bool favorite() const { return mFavorite; }
    void setFavorite(bool v) { mFavorite = v; }
    const std::string& review() const { return mReview; }
    void setReview(const std::string& v) { mReview = v; }

    // Download handlers.
    void _getGameIconSuccess(Object* data);
    void _getGameIconFailure();

private:
    std::string mName;
    std::string mIconUrl;
    std::string mClientApplicationId;
    uint32_t mTotalGamerscore = 0;
    uint32_t mFriendsWithApp = 0;
    std::vector<Ref<GWUserGameStat>> mUserGameStats;
    std::string mITunesAppStoreUrl;
    bool mFavorite = false;
    std::string mReview;
    GWPictureDownload mIconDownload;
};

}  // namespace gw
