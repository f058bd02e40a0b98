#pragma once
// The player's progress on the game's achievements. Every unlock or progress report is written to the
// offline tables (`unlocked_achievements`, `achievement_definitions`) first and then sent to the
// server; rows the server has not confirmed stay pending and go out in one batch after the next
// login. The service also stores the definitions and unlocks a login reply brings and the last sync
// date the login request carries.
//
// One shared instance between initializeService() and shutdownService(). Main thread only: the
// statements are process-wide and unlocked.

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWAchievement;
class GWSqlQuery;

class GWAchievementService : public GWSharedService<GWAchievementService> {
public:
    static constexpr int kTableVersion = 3;
    static constexpr const char* kPath = "users/@me/unlocked_achievements.xml";

    GWAchievementService() = default;
    // Finalizes the tables' statements.
    ~GWAchievementService() override;

    // "achievement" → GWAchievement, "unlocked_achievement" → GWUnlockedAchievement.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Public -------------------------------------------------------------------------------------------------
    // Raises the stored progress of `achievementId` (clamped to 0..100) for the last logged-in player
    // and sends it to the server and, while the player is signed in there, to Game Center
    // (GWGameCenterAchievement: one result for both). An update that does not raise the stored percent
    // fails at once; without a logged-in player nothing happens. A player who has not approved the SDK
    // but is signed in to Game Center reports to Game Center alone; neither: nothing happens. With
    // `showNotification` the unlock banner shows. Answers the post's handle or null.
    static Ref<GWRequestHandle> updateAchievement(const std::string& achievementId, double percentComplete,
                                                  bool showNotification, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure);
    // The same without sending: the row stays pending until the next send. For a player who has not
    // approved the SDK but is signed in to Game Center, the update waits in memory for
    // submitQueuedUpadteAchievements.
    static void queueUpdateAchievement(const std::string& achievementId, double percentComplete, bool showNotification);
    // Sends what was deferred: the pending rows (approved), or the Game Center queue (signed in to Game
    // Center only). Neither: nothing is called. Answers the post's handle or null.
    static Ref<GWRequestHandle> submitQueuedUpadteAchievements(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The definitions valid for this application version with the last logged-in player's progress,
    // unlocked ones first (newest first), then by position.
    static std::vector<Ref<GWAchievement>> getAchievementsLocal();
    // A page (from 1, 25 a page) of an application's achievements with the player's progress, and with
    // whether `comparedToUserId` unlocked each when given. An empty or "@me" application is the running
    // game. Offline: the local definitions valid for this version of the game, unlocked ones first, as
    // one page to `onSuccess`. Silently: no notice and no error screens.
    static void getAchievementsForApplication(const std::string& applicationId, const std::optional<std::string>& comparedToUserId,
                                              uint32_t page, bool silently, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getAchievementsForApplication(const std::string& applicationId, const std::optional<std::string>& comparedToUserId,
                                              uint32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        getAchievementsForApplication(applicationId, comparedToUserId, page, false, onSuccess, onFailure);
    }
    static void getAchievementsLocal(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Whether each unlock the server accepts offers the player a social post (the SDK's setting
    // GameweaveSettingPromptToPostAchievementUnlock), and the link such posts carry ("" none).
    static void setAutomaticallyPromptToPostUnlocks(bool prompt);
    bool automaticallyPromptToPostUnlocks() const { return mAutomaticallyPromptToPostUnlocks; }
    const std::string& customUrlWithSocialNotification() const { return mCustomUrlWithSocialNotification; }
    void setCustomUrlWithSocialNotification(const std::string& url) { mCustomUrlWithSocialNotification = url; }

    // Private ------------------------------------------------------------------------------------------------
    // Creates or migrates the tables to version 3 (older unlocks are kept as pending rows at 0 %) and
    // prepares the statements.
    static void setupOfflineSupport(bool recreate);
    // Writes one pending row; the first full unlock adds the definition's gamerscore to the local player.
    static void localUpdateAchievement(const std::string& achievementId, const std::string& userId, double percentComplete);
    // The stored percent, 0 when there is no row.
    static double getPercentComplete(const std::string& achievementId, const std::string& userId);
    // The gamerscore of the player's full unlocks that the server has not confirmed yet (rows still to
    // be sent): what his score on this device counts beyond the server's until they reach it.
    static uint32_t pendingGamerscore(const std::string& userId);
    // The definition with the last logged-in player's unlock, for this application version; or null.
    static Ref<GWAchievement> getAchievementLocalWithUnlockInfo(const std::string& achievementId);
    // The definition alone (any version); or null.
    static Ref<GWAchievement> getAchievement(const std::string& achievementId);
    static bool hasAchievements();
    // Sends the pending rows of `userId` (rows stored before any login become theirs). Nothing offline,
    // for a user id not above 0, or when nothing is pending. The first time the player is signed in to
    // Game Center, every local achievement (locked ones at their stored percent) is reported instead,
    // so that Game Center catches up; the pending rows go with it and the next send takes what remains.
    static Ref<GWRequestHandle> sendPendingAchievements(const std::string& userId, bool syncOnly,
                                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // POSTs the pairs (ids and percents, by index); an empty list fails without a request. `onSuccess`
    // hears the reply series; the rows stay pending until the report they belong to has succeeded on
    // every side (GWGameCenterAchievement then calls syncOfflineAchievements).
    static Ref<GWRequestHandle> updateAchievements(const std::vector<std::string>& achievementIds,
                                                   const std::vector<double>& percentCompletes,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Definitions (and the player's unlocks among them) from a login reply; members of other classes
    // are skipped.
    static void synchAchievementsList(const std::vector<Ref<Object>>& achievements, const std::string& userId);
    // Writes one unlock as confirmed at `serverDate` (seconds since 1970) with the gamerscore text the
    // server gave ("" for a report only Game Center took).
    static void synchUnlockedAchievement(const std::string& achievementId, const std::string& userId,
                                         const std::string& gamerScore, long long serverDate, double percentComplete);
    static std::string getLastSyncDateForUserId(const std::string& userId);

    // What the player sees after the server accepted a report (`page` its GWUnlockedAchievements): one
    // entry at 100 % offers a social post of it (with the prompt setting on, not during a sync); two or
    // more show the banner "Submitted Achievements To Server" (not during a sync) and, with the prompt
    // setting on, offer one post of the count unlocked. `fromBatch` changes nothing.
    static void finishAchievementsPage(Object* page, bool duringSync, bool fromBatch);

    // Writes the unlocks of an accepted report's page (its GWUnlockedAchievements, not those the server
    // marked "invalid") as confirmed, at their unlock date (now when the server gave none).
    static void syncOfflineAchievements(Object* page);

    std::string className() const override { return "GWAchievementService"; }

private:
    // One unlock written as the server confirmed it; the user's last sync date; rows stored before
    // any login given a player.
    static GWSqlQuery sServerSynchQuery;
    static GWSqlQuery sLastSynchQuery;
    static GWSqlQuery sChangeNullUserQuery;

    bool mAutomaticallyPromptToPostUnlocks = false;
    std::string mCustomUrlWithSocialNotification;
    // The Game-Center-only queue of deferred updates (ids and percents by index).
    std::vector<std::string> mOnlySubmitToGameCenterDeferedAchievementIds;
    std::vector<double> mOnlySubmitToGameCenterDeferedAchievementPercentCompletes;
};

}  // namespace gw
