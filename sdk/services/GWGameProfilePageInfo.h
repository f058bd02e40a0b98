#pragma once
// A game's page on the network as the login reply and the client-application service describe it:
// its id, names, icon, which features it has (a featured application, leaderboards, challenges,
// achievements, chat rooms, purchases), whether the local player owns it and its suggestions forum.
// The facade keeps the running game's in the user defaults as an archive; `defaultInfo` stands for a
// game the server has not described yet (nothing enabled, owned, forum "0").
//
// Reply element "game_profile_page_info". Main thread only.

#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWGameProfilePageInfo : public GWResource {
public:
    static constexpr const char* kResourceName = "game_profile_page_info";

    // A new description with no id, the game's display names (from the services host), every feature
    // off, owned by the local player and suggestions forum "0".
    static Ref<GWGameProfilePageInfo> defaultInfo();
    // Whether this is the running game's info: its id is that of the info the login stored.
    bool isLocalGameInfo() const;

    std::string getResourceName() const override { return kResourceName; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWProfileService"; }
    std::string className() const override { return "GWGameProfilePageInfo"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    const std::string& shortName() const { return mShortName; }
    void setShortName(const std::string& v) { mShortName = v; }
    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    bool hasChatRooms() const { return mHasChatRooms; }
    void setHasChatRooms(bool v) { mHasChatRooms = v; }
    bool hasLeaderboards() const { return mHasLeaderboards; }
    void setHasLeaderboards(bool v) { mHasLeaderboards = v; }
    bool hasChallenges() const { return mHasChallenges; }
    void setHasChallenges(bool v) { mHasChallenges = v; }
    bool hasAchievements() const { return mHasAchievements; }
    void setHasAchievements(bool v) { mHasAchievements = v; }
    bool hasiPurchase() const { return mHasiPurchase; }
    void setHasiPurchase(bool v) { mHasiPurchase = v; }
    bool ownedByLocalPlayer() const { return mOwnedByLocalPlayer; }
    void setOwnedByLocalPlayer(bool v) { mOwnedByLocalPlayer = v; }
    const std::string& suggestionsForumId() const { return mSuggestionsForumId; }
    void setSuggestionsForumId(const std::string& v) { mSuggestionsForumId = v; }
    bool hasFeaturedApplication() const { return mHasFeaturedApplication; }
    void setHasFeaturedApplication(bool v) { mHasFeaturedApplication = v; }

    // The archive kept in the user defaults, and back; a value that is no such archive reads as null.
    Value archive() const;
    static Ref<GWGameProfilePageInfo> unarchive(const Value& archive);

private:
    std::string mName, mShortName, mIconUrl;
    bool mHasChatRooms = false, mHasLeaderboards = false, mHasChallenges = false, mHasAchievements = false,
         mHasFeaturedApplication = false, mHasiPurchase = false, mOwnedByLocalPlayer = false;
    std::string mSuggestionsForumId;
};

}  // namespace gw
