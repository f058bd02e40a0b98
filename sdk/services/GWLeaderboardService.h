#pragma once
// Leaderboard definitions and aggregation links in the local tables `leaderboards` and
// `leaderboard_aggregations`: they are written from a login reply's offline block and the bundle's
// offline configuration, and answer the look-ups on which the score table relies (a board's sort
// order and flags, the aggregate boards it feeds) and the last sync time sent at login.
//
// One shared instance between initializeService() and shutdownService(). Main thread only: the
// statements are process-wide and unlocked.

#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWLeaderboard_Sync;

class GWLeaderboardService : public GWSharedService<GWLeaderboardService> {
public:
    static constexpr int kTableVersion = 1;

    GWLeaderboardService() = default;
    // Finalizes the tables' statements.
    ~GWLeaderboardService() override;

    // "leaderboard" → GWLeaderboard_Sync.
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

    std::string className() const override { return "GWLeaderboardService"; }
};

}  // namespace gw
