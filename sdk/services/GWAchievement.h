#pragma once
// One achievement definition of the game with the player's progress on it: the server resource
// "achievement", the rows of the local achievement tables, and the public object through which the
// game unlocks achievements, reports progress, defers unlocks and loads icons.
//
// Reply element "achievement", discovery notification "gameweave_achievement_discovered". The public
// operations register their handles under the module "GWAchievement" and report to the one
// class-wide delegate (not retained); setting no delegate drops the module's handles. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWAchievement;
class GWSqlQuery;
class Picture;

// What the game hears of GWAchievement's operations; every operation has a default that does nothing.
class GWAchievementDelegate {
public:
    virtual ~GWAchievementDelegate() = default;
    virtual void didUpdateProgressionCompleteGWAchievement(GWAchievement* /*achievement*/) {}
    virtual void didFailUpdateProgressionCompleteGWAchievement(GWAchievement* /*achievement*/) {}
    virtual void didSubmitDeferredAchievements() {}
    virtual void didFailSubmittingDeferredAchievements() {}
    virtual void didGetIcon(Picture* /*icon*/, GWAchievement* /*achievement*/) {}
    virtual void didFailGetIconGWAchievement(GWAchievement* /*achievement*/) {}
};

class GWAchievement : public GWResource, public GWCallbackable, public GWBannerAchievement {
public:
    static constexpr const char* kResourceName = "achievement";
    static constexpr const char* kModule = "GWAchievement";

    // An achievement from the current row of the local achievement reads (definition columns and
    // "unlocked_date"); its percent is the last logged-in player's stored progress.
    static Ref<GWAchievement> initWithLocalSQL(const GWSqlQuery& row);

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_achievement_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWAchievementService"; }
    std::string className() const override { return "GWAchievement"; }
    bool canReceiveCallbacksNow() const override { return true; }

    // What the unlock banner shows.
    std::string bannerTitle() const override { return mTitle; }
    int32_t bannerGamerscore() const override { return static_cast<int32_t>(mGamerscore); }
    std::string bannerResourceId() const override { return resourceId().value_or(""); }
    std::string bannerIconUrl() const override { return mIconUrl; }

    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    const std::string& description() const { return mDescription; }
    void setDescription(const std::string& v) { mDescription = v; }
    uint32_t gamerscore() const { return mGamerscore; }
    void setGamerscore(uint32_t v) { mGamerscore = v; }
    const std::string& iconUrl() const { return mIconUrl; }
    void setIconUrl(const std::string& v) { mIconUrl = v; }
    bool isSecret() const { return mIsSecret; }
    void setIsSecret(bool v) { mIsSecret = v; }
    double percentComplete() const { return mPercentComplete; }
    void setPercentComplete(double v) { mPercentComplete = v; }
    bool isUnlocked() const { return mPercentComplete >= 100.0; }
    // Whether the compared player of a listing has unlocked it, and that player's id.
    bool isUnlockedByComparedToUser() const { return mIsUnlockedByComparedToUser; }
    void setIsUnlockedByComparedToUser(bool v) { mIsUnlockedByComparedToUser = v; }
    const std::string& comparedToUserId() const { return mComparedToUserId; }
    void setComparedToUserId(const std::string& v) { mComparedToUserId = v; }
    // Seconds since 1970 of the unlock; nil while locked or unknown.
    std::optional<long long> unlockDate() const { return mUnlockDate; }
    void setUnlockDateFromString(const std::string& text);
    const std::string& startVersion() const { return mStartVersion; }
    void setStartVersion(const std::string& v) { mStartVersion = v; }
    const std::string& endVersion() const { return mEndVersion; }
    void setEndVersion(const std::string& v) { mEndVersion = v; }
    uint32_t position() const { return mPosition; }
    void setPosition(uint32_t v) { mPosition = v; }

    // The reply's texts (GWResourceFieldCodec's reading).
    void setGamerscoreFromString(const std::string& text);
    void setIsSecretFromString(const std::string& text);
    void setIsUnlockedByComparedToUserFromString(const std::string& text);
    void setPositionFromString(const std::string& text);

    // Public operations ------------------------------------------------------------------------------------
    // The class-wide delegate (not retained). Null drops every request of the module.
    static void setDelegate(GWAchievementDelegate* delegate);
    static GWAchievementDelegate* delegate();
    // The link the social posts offered after an unlock carry ("" none).
    static void setCustomUrlForSocialNotificaion(const std::string& url);
    // The local list for this application version, unlocked ones first.
    static std::vector<Ref<GWAchievement>> achievements();
    // The local achievement `achievementId` with the player's progress; one holding only the id when
    // the local table lacks it.
    static Ref<GWAchievement> achievement(const std::string& achievementId);
    // Sends the deferred updates: didSubmitDeferredAchievements or didFailSubmittingDeferredAchievements.
    static Ref<GWRequestHandle> submitDeferredAchievements();
    // Raises the progress (GWAchievementService::updateAchievement): the delegate hears
    // didUpdateProgressionCompleteGWAchievement or its failure (also when the percent does not rise).
    Ref<GWRequestHandle> updateProgressionComplete(double percentComplete, bool showNotification);
    // updateProgressionComplete(100, no banner).
    Ref<GWRequestHandle> unlock();
    // Stores the progress to be sent later (no handle, no callback).
    void deferUpdateProgressionComplete(double percentComplete, bool showNotification);
    void unlockAndDefer();
    // The icon at iconUrl: didGetIcon (at once, answer null, when the image cache holds it) or
    // didFailGetIconGWAchievement; nothing when no download could start (answer null).
    Ref<GWRequestHandle> getIcon();

    // Reply handlers.
    void _updateProgressionCompleteSuccess(Object*);
    void _updateProgressionCompleteFailure(Object*);
    void _getIconSuccess(Object* data);
    void _getIconFailure(Object*);

private:
    std::string mTitle;
    std::string mDescription;
    uint32_t mGamerscore = 0;
    std::string mIconUrl;
    bool mIsSecret = false;
    double mPercentComplete = 0.0;
    bool mIsUnlockedByComparedToUser = false;
    std::string mComparedToUserId;
    std::optional<long long> mUnlockDate;
    std::string mStartVersion;
    std::string mEndVersion;
    uint32_t mPosition = 0;
    GWPictureDownload mIconDownload;
};

// The server's answer for one submitted unlock: the achievement, its percent, and whether the server
// refused it ("result" "invalid"). Reply element "unlocked_achievement".
class GWUnlockedAchievement : public GWResource {
public:
    static constexpr const char* kResourceName = "unlocked_achievement";

    std::string getResourceName() const override { return kResourceName; }
    // None: the poller announces no unlocks.
    std::string getResourceDiscoveredNotification() const override { return ""; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWAchievementService"; }
    std::string className() const override { return "GWUnlockedAchievement"; }

    GWAchievement* achievement() const { return mAchievement.get(); }
    void setAchievement(GWAchievement* achievement) { mAchievement = Ref<GWAchievement>(achievement); }
    bool isInvalidResult() const { return mIsInvalidResult; }
    void setResult(const std::string& result) {
        if (result == "invalid") mIsInvalidResult = true;
    }
    double percentComplete() const { return mPercentComplete; }
    void setPercentComplete(double v) { mPercentComplete = v; }

private:
    Ref<GWAchievement> mAchievement;  // retained; may be null
    bool mIsInvalidResult = false;
    double mPercentComplete = 0.0;
};

}  // namespace gw
