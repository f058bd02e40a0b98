#pragma once
// Leaderboard definitions and aggregation links in the local tables `leaderboards` and
// `leaderboard_aggregations`: they are written from a login reply's offline block and the bundle's
// offline configuration, and answer the look-ups on which the score table relies (a board's sort
// order and flags, the aggregate boards it feeds) and the last sync time sent at login. The
// leaderboard list comes from the server while online (GWLeaderboard objects with the player's and a
// compared player's scores) and from the local tables offline.
//
// One shared instance between initializeService() and shutdownService(). Main thread only: the
// statements are process-wide and unlocked.

#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWLeaderboard;
class GWLeaderboard_Sync;
class GWSqlQuery;
class GWNotificationData;

class GWLeaderboardService : public GWSharedService<GWLeaderboardService> {
public:
    static constexpr int kTableVersion = 1;

    GWLeaderboardService() = default;
    // Finalizes the tables' statements.
    ~GWLeaderboardService() override;

    // "leaderboard" → GWLeaderboard.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Creates both tables (dropping them first when `recreate`), records version 1 for each and
    // prepares the statements.
    static void setupOfflineSupport(bool recreate);
    // Stores definitions and links in one transaction. `leaderboards` and `aggregations` may hold
    // objects of other classes (skipped). With `setSynchTime` the rows are stamped with the current
    // time, and a definition carrying a score above 0 records it for `userId` as settled at its
    // reached-at time (an equal stored score is kept). Definitions are never deleted.
    static void synchLeaderboardsList(const std::vector<Ref<Object>>& leaderboards,
                                      const std::vector<Ref<Object>>& aggregations, const std::string& userId,
                                      bool setSynchTime);
    // The older of the newest synced score of `userId` (0 when none) and the newest synced definition
    // (ignored when none), in seconds since 1970; and the same as SQLite's UTC date-time text.
    static long long getLastSyncDateUnixForUserId(const std::string& userId);
    static std::string getLastSyncDateForUserId(const std::string& userId);
    // The stored definition of `leaderboardId`; null (logged) when there is none.
    static Ref<GWLeaderboard_Sync> getLeaderboardDetails(const std::string& leaderboardId);
    // The active aggregate boards `leaderboardId` feeds.
    static std::vector<Ref<GWLeaderboard_Sync>> getAggregateParents(const std::string& leaderboardId);
    // Whether at least one board is active, visible and made for this application version.
    static bool hasLeaderboards();
    // The board from the local table, without scores; null (logged) when there is none.
    static Ref<GWLeaderboard> getLeaderboard(const std::string& leaderboardId);
    // The active, visible boards of this build, each with the local player's best local score.
    static std::vector<Ref<GWLeaderboard>> getLeaderboardsLocal();
    // Invokes `onSuccess` with a GWPaginatedSeries of getLeaderboardsLocal (`onFailure` is unused).
    static void getLeaderboardsLocal(const GWDelegate& onSuccess, const GWDelegate& onFailure);

    // The leaderboard list. Offline: the local list (the compared player is ignored). Online: GET
    // "client_applications/<id>/leaderboards.xml" ("@me" for an empty `applicationId`), with
    // "compared_user_id" when one is given, under getDownloadNotification. Answers the handle, or null.
    static Ref<GWRequestHandle> getLeaderboardsForApplication(const std::string& applicationId,
                                                              const std::string& comparedToUserId,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getLeaderboardsForApplication(const std::string& applicationId,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getLeaderboardsComparisonWithUser(const std::string& userId, const GWDelegate& onSuccess,
                                                                  const GWDelegate& onFailure);
    // This application's boards, no compared player (the dashboard's list pages).
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    // "Downloaded Leaderboards", category 5, type 2.
    static Ref<GWNotificationData> getDownloadNotification();

    std::string className() const override { return "GWLeaderboardService"; }

private:
    // The user's last sync time; one leaderboard definition written from the server.
    static GWSqlQuery sLastSynchQuery;
    static GWSqlQuery sServerSynchQuery;
};

}  // namespace gw
