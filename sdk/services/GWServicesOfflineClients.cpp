/*
 * Connects the offline store and the score table to the services that own the data, so that
 * neither has to call those services directly. Most calls pass straight through; the rest adapt
 * the answer, turning an empty date or a placeholder player id into nullopt, or a leaderboard
 * object into a plain struct. The single instance has no state of its own: what it answers comes
 * from the services and from the current GWServicesHost at the time of the call.
 */
#include "sdk/services/GWServicesOfflineClients.h"

#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWOffline.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"

namespace gw {

GWServicesOfflineClients& GWServicesOfflineClients::shared() {
    static GWServicesOfflineClients instance;
    return instance;
}

void GWServicesOfflineClients::setupOfflineTables() {
    GWAchievementService::setupOfflineSupport(false);
    GWHighScoreServicePrivate::setupOfflineSupport(false);
    GWLeaderboardService::setupOfflineSupport(false);
    GWUserService::setupOfflineSupport(false);
}

// Parses the document into resources and hands each one on by its type; a resource of neither type
// is passed over. A null document, or one that yields no series, changes nothing.
void GWServicesOfflineClients::applyOfflineConfiguration(GWXmlDocument* document) {
    if (document == nullptr) return;
    GWPointer<GWResourceNameMap> map(new GWResourceNameMap);
    // The map has to be filled before the parse below, which relies on it to match names in the
    // document to resource classes.
    GWOfflineService::shareKnownResources(map.get());
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(document, map.get());
    if (!series) return;
    for (const Ref<Object>& resource : series->objects()) {
        if (auto* offline = dynamic_cast<GWOffline*>(resource.get())) {
            // Definitions known before any login: no player, no sync date.
            GWLeaderboardService::synchLeaderboardsList(offline->leaderboards(), offline->leaderboardAggregations(), "", false);
        } else if (auto* info = dynamic_cast<GWGameProfilePageInfo*>(resource.get())) {
            // The series holds its own reference only until this method returns; the host gets a
            // Ref so that it can keep the info longer.
            GWServicesHost::current().setLocalGameProfileInfo(Ref<GWGameProfilePageInfo>(info));
        }
    }
}

void GWServicesOfflineClients::createLocalUser(const std::string& userId, const std::string& userName,
                                               const std::string& profilePictureUrl) {
    // The interface returns nothing, so a failure shows up only in the log and the caller carries
    // on as if the player had been stored.
    if (!GWUserService::createLocalUser(userId, userName, profilePictureUrl))
        logf("GWUserService: could not store player %s offline", userId.c_str());
}

void GWServicesOfflineClients::synchLeaderboardsList(const std::vector<Ref<Object>>& leaderboards,
                                                     const std::vector<Ref<Object>>& aggregations,
                                                     const std::string& userId, bool setSynchTime) {
    GWLeaderboardService::synchLeaderboardsList(leaderboards, aggregations, userId, setSynchTime);
}

void GWServicesOfflineClients::synchAchievementsList(const std::vector<Ref<Object>>& achievements,
                                                     const std::string& userId) {
    GWAchievementService::synchAchievementsList(achievements, userId);
}

// The service reports a missing date as "", which becomes nullopt here, so the caller can tell
// "never synchronised" from a date without comparing strings.
GWNullableString GWServicesOfflineClients::achievementsSyncDate(const std::string& userId) {
    std::string date = GWAchievementService::getLastSyncDateForUserId(userId);
    if (date.empty()) return std::nullopt;
    return date;
}

// Both delegates are empty: the store starts the sending and hears nothing about how it ended.
// sendPendingHighScores works the same way.
void GWServicesOfflineClients::sendPendingAchievements(const std::string& userId) {
    GWAchievementService::sendPendingAchievements(userId, true, GWDelegate(), GWDelegate());
}

GWNullableString GWServicesOfflineClients::leaderboardsSyncDate(const std::string& userId) {
    std::string date = GWLeaderboardService::getLastSyncDateForUserId(userId);
    if (date.empty()) return std::nullopt;
    return date;
}

void GWServicesOfflineClients::sendPendingHighScores(const std::string& userId) {
    GWHighScoreService::sendPendingHighScores(userId, GWDelegate(), GWDelegate());
}

// The host answers "0" when nobody has logged in, and that must not reach the score table as a
// real player. Both "" and "0" become nullopt, while an id such as "42" is returned unchanged.
GWNullableString GWServicesOfflineClients::localUserId() {
    std::string id = GWServicesHost::current().lastLoggedInUserId();
    if (id.empty() || id == GWUser::kInvalidUserId) return std::nullopt;
    return id;
}

// Copies the three posting rules out of the leaderboard object, so the score table does not depend
// on that class. An unknown leaderboard gives nullopt, which differs from a known one whose flags
// are all false.
std::optional<GWLocalLeaderboardDetails> GWServicesOfflineClients::getLeaderboardDetails(const std::string& leaderboardId) {
    Ref<GWLeaderboard_Sync> board = GWLeaderboardService::getLeaderboardDetails(leaderboardId);
    if (!board) return std::nullopt;
    GWLocalLeaderboardDetails details;
    details.descendingSortOrder = board->descendingSortOrder();
    details.allowPostingLowerScores = board->allowPostingLowerScores();
    details.isAggregate = board->isAggregate();
    return details;
}

long long GWServicesOfflineClients::getLastSyncDateUnixForUserId(const std::string& userId) {
    return GWLeaderboardService::getLastSyncDateUnixForUserId(userId);
}

std::vector<std::string> GWServicesOfflineClients::getAggregateParents(const std::string& leaderboardId) {
    std::vector<std::string> ids;
    // A parent without a resource id adds "" instead of being skipped, so the result has one entry
    // per parent, in the service's order.
    for (const auto& parent : GWLeaderboardService::getAggregateParents(leaderboardId)) ids.push_back(parent->resourceId().value_or(""));
    return ids;
}

}  // namespace gw
