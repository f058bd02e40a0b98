#pragma once
// The offline store's view of the services that keep tables in it, and the score table's view of the
// facade and the leaderboard service: it forwards each call of GWOfflineStoreClients and
// GWHighScoreEnvironment to the owning service. The facade gives the store and the score table one
// instance when it binds the services; tests that start the store without the facade use it the
// same way.

#include "sdk/services/GWOfflineStoreClients.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"

namespace gw {

class GWServicesOfflineClients : public GWOfflineStoreClients, public GWHighScoreEnvironment {
public:
    // The process's instance.
    static GWServicesOfflineClients& shared();

    // GWOfflineStoreClients: the achievement, high-score, leaderboard and users tables, keeping what
    // exists.
    void setupOfflineTables() override;
    // The configuration's offline blocks go to the leaderboard service (no sync date); its game
    // profile page info to the facade (GWServicesHost::setLocalGameProfileInfo).
    void applyOfflineConfiguration(GWXmlDocument* document) override;
    void synchAchievementsList(const std::vector<Ref<Object>>& achievements, const std::string& userId) override;
    GWNullableString achievementsSyncDate(const std::string& userId) override;
    void sendPendingAchievements(const std::string& userId) override;
    void createLocalUser(const std::string& userId, const std::string& userName,
                         const std::string& profilePictureUrl) override;
    void synchLeaderboardsList(const std::vector<Ref<Object>>& leaderboards,
                               const std::vector<Ref<Object>>& aggregations, const std::string& userId,
                               bool setSynchTime) override;
    GWNullableString leaderboardsSyncDate(const std::string& userId) override;
    void sendPendingHighScores(const std::string& userId) override;

    // GWHighScoreEnvironment: the last logged-in player and the local leaderboard definitions.
    GWNullableString localUserId() override;
    std::optional<GWLocalLeaderboardDetails> getLeaderboardDetails(const std::string& leaderboardId) override;
    long long getLastSyncDateUnixForUserId(const std::string& userId) override;
    std::vector<std::string> getAggregateParents(const std::string& leaderboardId) override;
};

}  // namespace gw
