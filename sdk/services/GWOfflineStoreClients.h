#pragma once
// The services that keep their tables in the offline store (achievements, high scores, leaderboards,
// users), as the store calls them. The SDK gives the store one object that forwards to those services;
// every operation has a harmless default so that a build without one of them still starts.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"

#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWXmlDocument;

class GWOfflineStoreClients {
public:
    virtual ~GWOfflineStoreClients() = default;

    // Creates or migrates the services' tables, keeping existing ones: achievements, high scores,
    // leaderboards and users, in that order. Runs after `table_versions` exists.
    virtual void setupOfflineTables() {}

    // Seeds definitions from the bundle's offline configuration: the leaderboards and aggregations of
    // its offline block (stored without a sync date) and its game profile page info. `document` is the
    // parsed file, never null; a file that does not parse gives a document with nothing to apply. The
    // document is valid during the call only; reading it moves its cursor.
    virtual void applyOfflineConfiguration(GWXmlDocument* document) { (void)document; }

    // The texts of the last achievement and leaderboard sync of `userId`, sent with the login request;
    // nil when there has been none.
    virtual GWNullableString achievementsSyncDate(const std::string& userId) {
        (void)userId;
        return std::nullopt;
    }
    virtual GWNullableString leaderboardsSyncDate(const std::string& userId) {
        (void)userId;
        return std::nullopt;
    }

    // Applying a login reply's offline block for `userId`: the local user row, the achievement
    // definitions, then the leaderboards and aggregations (`setSynchTime`: stamped with the current
    // time as their sync date). The lists hold the reply's resources; members of other classes are the
    // callee's to skip.
    virtual void createLocalUser(const std::string& userId, const std::string& userName, const std::string& profilePictureUrl) {
        (void)userId, (void)userName, (void)profilePictureUrl;
    }
    virtual void synchAchievementsList(const std::vector<Ref<Object>>& achievements, const std::string& userId) {
        (void)achievements, (void)userId;
    }
    virtual void synchLeaderboardsList(const std::vector<Ref<Object>>& leaderboards,
                                       const std::vector<Ref<Object>>& aggregations, const std::string& userId,
                                       bool setSynchTime) {
        (void)leaderboards, (void)aggregations, (void)userId, (void)setSynchTime;
    }

    // Sends what is still pending for `userId`, silently; what fails stays pending for the next call.
    virtual void sendPendingAchievements(const std::string& userId) { (void)userId; }
    virtual void sendPendingHighScores(const std::string& userId) { (void)userId; }
};

}  // namespace gw
