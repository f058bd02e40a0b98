/*
 * Keeps the achievement definitions and the players' progress in local SQLite tables and passes
 * progress on to the server and Game Center. A raise in progress is first written as a row without
 * a server_sync_at, which marks it as pending, and then submitted; the server's reply, handed to
 * syncOfflineAchievements, rewrites the row with a date and so ends the pending state. Downloaded
 * lists fill the same tables, and these answer reads made offline. The prepared statements are
 * shared by all calls, so setupOfflineSupport must run before anything reads or writes, and a
 * statement is bound, executed and reset before its next use. Until the player has approved the
 * SDK nothing is stored, and progress goes to Game Center alone.
 */
#include "sdk/services/GWAchievementService.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWGameCenterAchievement.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/social/GWSocialNotificationService.h"

namespace gw {

namespace {

// A NULL server_sync_at means the server has not confirmed the row yet. The column
// percent_complete is not part of this statement; kAddPercent adds it.
constexpr const char* kCreateUnlocked =
    "CREATE TABLE IF NOT EXISTS unlocked_achievements(user_id INTEGER NOT NULL,achievement_definition_id INTEGER NOT "
    "NULL,gamerscore INTEGER DEFAULT 0,created_at INTEGER DEFAULT NULL,server_sync_at INTEGER DEFAULT NULL)";
constexpr const char* kAddPercent = "ALTER TABLE unlocked_achievements ADD COLUMN percent_complete DOUBLE DEFAULT 0";
// REPLACE depends on this index: it makes a second write for the same player and achievement
// overwrite the first. Without it every progress update would add another row.
constexpr const char* kIndexUnlocked =
    "CREATE UNIQUE INDEX IF NOT EXISTS unlocked_achievements_index ON unlocked_achievements (achievement_definition_id, "
    "user_id)";
// Holds when a player's list was last downloaded, one row per player through the unique index
// below.
constexpr const char* kCreateSynchDate =
    "CREATE TABLE IF NOT EXISTS unlocked_achievements_synch_date( user_id INTEGER NOT NULL,synch_date INTEGER NOT NULL)";
constexpr const char* kIndexSynchDate =
    "CREATE UNIQUE INDEX IF NOT EXISTS unlocked_achievements_synch_date_index ON unlocked_achievements_synch_date "
    "(user_id)";
constexpr const char* kCreateDefinitions =
    "CREATE TABLE IF NOT EXISTS achievement_definitions(id INTEGER NOT NULL,title TEXT DEFAULT NULL,description TEXT "
    "DEFAULT NULL,gamerscore  INTEGER DEFAULT 0,is_secret INTEGER DEFAULT 0,icon_file_name TEXT DEFAULT NULL,position "
    "INTEGER DEFAULT 0,start_version  TEXT DEFAULT NULL,end_version  TEXT DEFAULT NULL,server_sync_at INTEGER DEFAULT "
    "NULL)";
constexpr const char* kIndexDefinitions =
    "CREATE UNIQUE INDEX IF NOT EXISTS achievement_definitions_index ON achievement_definitions (id)";

// REPLACE deletes the old row and inserts a new one, so the columns not named here fall back to
// their defaults. That sets server_sync_at to NULL again, and a row the server had confirmed at 40
// percent becomes pending once it is raised to 60.
constexpr const char* kUpdate =
    "REPLACE INTO unlocked_achievements (achievement_definition_id, user_id, percent_complete, created_at) "
    "VALUES(:achievement_definition_id, :user_id, :percent_complete, strftime('%s', 'now'))";
// Takes partial progress as well as full unlocks, since the percent is not tested.
constexpr const char* kPendingUnlocks =
    "SELECT achievement_definition_id FROM unlocked_achievements WHERE user_id = :user_id AND server_sync_at IS NULL";
// The score comes from the definitions, because kUpdate leaves the gamerscore column of the unlock
// row at 0. A pending row at 50 percent adds nothing, and COALESCE turns the NULL sum of no rows
// into 0.
constexpr const char* kPendingGamerscore =
    "SELECT COALESCE(SUM(defs.gamerscore), 0) AS gamerscore FROM unlocked_achievements JOIN achievement_definitions "
    "AS defs ON defs.id = unlocked_achievements.achievement_definition_id WHERE unlocked_achievements.user_id = "
    ":user_id AND unlocked_achievements.server_sync_at IS NULL AND unlocked_achievements.percent_complete >= 100 "
    "AND defs.gamerscore > 0";
constexpr const char* kAlreadyAtLeastPartlyComplete =
    "SELECT percent_complete FROM unlocked_achievements WHERE user_id = :user_id AND achievement_definition_id = "
    ":achievement_definition_id";
// The one date fills both created_at and server_sync_at. Any value but NULL, even 0, takes the row
// out of the pending ones.
constexpr const char* kAchievementServiceServerSynch =
    "REPLACE INTO unlocked_achievements (user_id, achievement_definition_id, gamerscore, percent_complete, "
    "created_at, server_sync_at) VALUES (:user_id, :achievement_definition_id, :gamerscore, :percent_complete, "
    ":server_sync_at, :server_sync_at)";
constexpr const char* kAchievementDefSynch =
    "REPLACE INTO achievement_definitions (id, title, description, gamerscore, is_secret, icon_file_name, position, "
    "start_version, end_version, server_sync_at) VALUES (:id , :title , :description , :gamerscore , :is_secret , "
    ":icon_file_name, :position, :start_version, :end_version, strftime('%s', 'now'))";
// Picks the older of two dates: the player's last download and the newest definition write. With
// 200 for the player and 100 for the definitions the result is second 100 as a date text. The
// UNION with 0 stands in for a player who has no row, which gives 1970-01-01 00:00:00.
constexpr const char* kAchievementServiceLastSynch =
    "SELECT datetime(MAX(server_sync_at), 'unixepoch') as last_sync_date FROM (SELECT MIN(server_sync_at) AS "
    "server_sync_at FROM (SELECT MAX(server_sync_at) AS server_sync_at FROM (SELECT MAX(synch_date) AS server_sync_at "
    "FROM unlocked_achievements_synch_date WHERE user_id = :user_id UNION SELECT 0 AS server_sync_at) X UNION SELECT "
    "MAX(server_sync_at) AS server_sync_at FROM achievement_definitions WHERE server_sync_at IS NOT NULL) Y ) Z";
// The versions are TEXT columns and compare as text, character by character, so the bound version
// has to be in the same format as the stored ones. A definition with a NULL start or end version
// fails the comparison and is left out. The LEFT JOIN keeps achievements without progress, with a
// NULL unlocked_date.
constexpr const char* kGetUnlockedAchievement =
    "select defs.*, unlocked_achievements.created_at AS unlocked_date FROM (select * from achievement_definitions "
    "WHERE start_version <= :app_version AND end_version >= :app_version AND id = :achievement_id) AS defs LEFT JOIN "
    "unlocked_achievements ON unlocked_achievements.achievement_definition_id = defs.id AND "
    "unlocked_achievements.user_id = :user_id ORDER BY unlocked_achievements.created_at DESC, position ASC, defs.id "
    "ASC";
// SQLite sorts NULL as the smallest value, so descending order puts the achievements without a
// progress row last; among equals position and then id decide.
constexpr const char* kGetUnlockedAchievements =
    "select defs.*, unlocked_achievements.created_at AS unlocked_date FROM (select * from achievement_definitions "
    "WHERE start_version <= :app_version AND end_version >= :app_version) AS defs LEFT JOIN unlocked_achievements ON "
    "unlocked_achievements.achievement_definition_id = defs.id AND unlocked_achievements.user_id = :user_id ORDER BY "
    "unlocked_achievements.created_at DESC, position ASC, defs.id ASC";
constexpr const char* kGetAchievements = "SELECT * FROM achievement_definitions ORDER BY position";
// Ignores the version range and the player. The constant unlocked_date is there because
// initWithLocalSQL expects that column in the row it reads.
constexpr const char* kGetAchievementDef = "SELECT *, 0 AS unlocked_date FROM achievement_definitions WHERE id = :id";
// Hands rows stored under no player to the given one. It has to run before kPendingUnlocks is
// read, or those rows would miss that submission.
constexpr const char* kChangeNullUser =
    "UPDATE unlocked_achievements SET user_id = :user_id WHERE user_id IS NULL or user_id = 0";
constexpr const char* kSetUserSynchDate =
    "REPLACE INTO unlocked_achievements_synch_date (user_id, synch_date) VALUES (:user_id, strftime('%s', 'now'))";

// Prepared in setupOfflineSupport and shared by every call. A row's values must be read before the
// statement is reset, and a statement still being stepped must not be bound again from inside the
// loop.
GWSqlQuery sUpdateQuery;
GWSqlQuery sPendingUnlocksQuery;
GWSqlQuery sPendingGamerscoreQuery;
GWSqlQuery sAlreadyAtLeastPartlyCompleteQuery;
GWSqlQuery sAchievementDefSynchQuery;
GWSqlQuery sGetUnlockedAchievementQuery;
GWSqlQuery sGetAchievementsQuery;
GWSqlQuery sGetUnlockedAchievementsQuery;
GWSqlQuery sGetAchievementDefQuery;
GWSqlQuery sSetUserSynchDateQuery;

// The destructor walks this list, so a statement added above must be added here too or it is never
// destroyed there. The three statements that are class members are handled separately.
GWSqlQuery* const kStatements[] = {&sUpdateQuery,          &sPendingUnlocksQuery,        &sPendingGamerscoreQuery,     &sAlreadyAtLeastPartlyCompleteQuery,
                                   &sAchievementDefSynchQuery,
                                   &sGetUnlockedAchievementQuery, &sGetUnlockedAchievementsQuery, &sGetAchievementsQuery, &sGetAchievementDefQuery,
                                   &sSetUserSynchDateQuery};

// For statements that return no rows. The reset leaves the statement ready for the next binding.
void achievementServiceRunStatement(GWSqlQuery& query) {
    query.execute();
    query.resetQuery();
}

// Gives -5 as 0, 150 as 100 and leaves 42.5 alone. Full progress thus comes out as exactly 100.0,
// which the equality test in localUpdateAchievement needs.
double clampPercent(double percent) {
    if (!(percent > 0.0)) return 0.0;  // below 0, and a value that is no number
    return percent >= 100.0 ? 100.0 : percent;
}

// Writes six decimals, so 12.5 becomes "12.500000". snprintf cuts off a number too long for the
// buffer instead of writing past it.
std::string percentText(double percent) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", percent);
    return text;
}

}  // namespace

GWSqlQuery GWAchievementService::sServerSynchQuery;
GWSqlQuery GWAchievementService::sLastSynchQuery;
GWSqlQuery GWAchievementService::sChangeNullUserQuery;

// The statements are static and outlive the service object, so they are destroyed here explicitly
// and not left to the end of the program.
GWAchievementService::~GWAchievementService() {
    for (GWSqlQuery* query : kStatements) query->destroyQueryNow();
    for (GWSqlQuery* query : {&sServerSynchQuery, &sLastSynchQuery, &sChangeNullUserQuery}) query->destroyQueryNow();
}

void GWAchievementService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource(GWAchievement::kResourceName, "GWAchievement");
    map->addResource(GWUnlockedAchievement::kResourceName, "GWUnlockedAchievement");
}

// Brings both tables from whatever version is recorded to the current layout and then prepares the
// statements. The order matters: versions are read before they are overwritten, and the tables are
// complete before a statement is compiled against them. With recreate the stored progress and
// definitions are dropped and not restored.
void GWAchievementService::setupOfflineSupport(bool recreate) {
    bool restore = false;
    if (recreate) {
        runOfflineStatement("DROP TABLE IF EXISTS unlocked_achievements");
        runOfflineStatement("DROP TABLE IF EXISTS achievement_definitions");
    } else if (GWOfflineService::getTableVersion("unlocked_achievements") == 1) {
        // The oldest layout (or a new database, which the offline store enters at 1: the copy then
        // fails and restores nothing): keep its unlocks aside, rebuild both tables, then put them back
        // as pending.
        runOfflineStatement("DROP TABLE IF EXISTS unlocked_achievements_save");
        // CREATE TABLE AS copies the rows but neither indexes nor constraints, which is enough for
        // a table that lives only until the restore below.
        runOfflineStatement("CREATE TABLE unlocked_achievements_save AS SELECT * FROM unlocked_achievements");
        runOfflineStatement("DROP TABLE IF EXISTS unlocked_achievements");
        runOfflineStatement("DROP TABLE IF EXISTS achievement_definitions");
        restore = true;
    }
    // Has to be read before setTableVersion below records the new version, or the test for the
    // missing column would no longer see the old one.
    const int unlockedVersion = GWOfflineService::getTableVersion("unlocked_achievements");
    runOfflineStatement(kCreateUnlocked);
    // kCreateUnlocked makes the table without percent_complete, and tables recorded up to version
    // 2 lack it as well. The test is needed because SQLite refuses to add a column that already
    // exists.
    if (unlockedVersion <= 2) runOfflineStatement(kAddPercent);
    runOfflineStatement(kIndexUnlocked);
    runOfflineStatement(kCreateSynchDate);
    runOfflineStatement(kIndexSynchDate);
    GWOfflineService::setTableVersion("unlocked_achievements", kTableVersion);

    // Where the steps above dropped the definitions table it counts as version 0 whatever its row
    // says: read from the row, version 3 would create nothing and version 1 would alter a table that
    // is gone, leaving the store without its definitions table.
    const int definitionsVersion = recreate || restore ? 0 : GWOfflineService::getTableVersion("achievement_definitions");
    if (definitionsVersion == 0) {
        runOfflineStatement(kCreateDefinitions);
        runOfflineStatement(kIndexDefinitions);
    } else if (definitionsVersion == 1) {
        // Version 1 lacks the version range and the position, so all three columns are added one
        // by one; ALTER TABLE in SQLite takes a single column at a time.
        runOfflineStatement("ALTER TABLE achievement_definitions ADD COLUMN start_version  TEXT DEFAULT NULL");
        runOfflineStatement("ALTER TABLE achievement_definitions ADD COLUMN end_version  TEXT DEFAULT NULL");
        runOfflineStatement("ALTER TABLE achievement_definitions ADD COLUMN position INT DEFAULT 0");
    } else if (definitionsVersion != 3) {
        // What is neither 0, 1 nor 3 is treated as version 2, which has the version range already
        // and lacks only the position.
        runOfflineStatement("ALTER TABLE achievement_definitions ADD COLUMN position INT DEFAULT 0");
    }
    GWOfflineService::setTableVersion("achievement_definitions", kTableVersion);

    // The insert names no server_sync_at, so the rows come back with NULL there and the next
    // submission picks them up. Their created_at becomes the time of this upgrade, not the
    // original unlock.
    if (restore) {
        runOfflineStatement("INSERT INTO unlocked_achievements (user_id, achievement_definition_id,created_at) SELECT user_id, "
                "achievement_definition_id, strftime('%s', 'now') FROM unlocked_achievements_save");
        runOfflineStatement("DROP TABLE IF EXISTS unlocked_achievements_save");
    }

    // Preparing comes last because SQLite checks table and column names when it compiles a
    // statement; kUpdate, for example, needs percent_complete to exist.
    sqlite3* db = GWOfflineService::database();
    sUpdateQuery.reset(db, kUpdate);
    sPendingUnlocksQuery.reset(db, kPendingUnlocks);
    sPendingGamerscoreQuery.reset(db, kPendingGamerscore);
    sAlreadyAtLeastPartlyCompleteQuery.reset(db, kAlreadyAtLeastPartlyComplete);
    sServerSynchQuery.reset(db, kAchievementServiceServerSynch);
    sAchievementDefSynchQuery.reset(db, kAchievementDefSynch);
    sLastSynchQuery.reset(db, kAchievementServiceLastSynch);
    sGetUnlockedAchievementQuery.reset(db, kGetUnlockedAchievement);
    sGetAchievementsQuery.reset(db, kGetAchievements);
    sGetUnlockedAchievementsQuery.reset(db, kGetUnlockedAchievements);
    sGetAchievementDefQuery.reset(db, kGetAchievementDef);
    sChangeNullUserQuery.reset(db, kChangeNullUser);
    sSetUserSynchDateQuery.reset(db, kSetUserSynchDate);
}

// Answers 0 when there is no row, so an achievement never touched and one stored at 0 look the
// same to the callers.
double GWAchievementService::getPercentComplete(const std::string& achievementId, const std::string& userId) {
    sAlreadyAtLeastPartlyCompleteQuery.bind("user_id", userId);
    sAlreadyAtLeastPartlyCompleteQuery.bind("achievement_definition_id", achievementId);
    double percent = 0.0;
    // The value is narrowed to single precision. Whole percents such as 50 or 100 survive that
    // exactly, which the comparison with 100.0 in localUpdateAchievement counts on.
    if (sAlreadyAtLeastPartlyCompleteQuery.execute())
        percent = static_cast<float>(sAlreadyAtLeastPartlyCompleteQuery.getDouble("percent_complete"));
    sAlreadyAtLeastPartlyCompleteQuery.resetQuery();
    return percent;
}

uint32_t GWAchievementService::pendingGamerscore(const std::string& userId) {
    sPendingGamerscoreQuery.bind("user_id", userId);
    long long gamerscore = sPendingGamerscoreQuery.execute() ? sPendingGamerscoreQuery.getInt64("gamerscore") : 0;
    sPendingGamerscoreQuery.resetQuery();
    // Keeps the sum within 0 and INT32_MAX, so the result also fits a signed 32-bit integer and a
    // negative sum cannot wrap to a huge unsigned one.
    return static_cast<uint32_t>(std::clamp<long long>(gamerscore, 0, INT32_MAX));
}

// Writes the percent it is given as a pending row; updateAchievement and queueUpdateAchievement
// test for a rise before they call it.
void GWAchievementService::localUpdateAchievement(const std::string& achievementId, const std::string& userId,
                                                  double percentComplete) {
    sGetAchievementDefQuery.bind("id", achievementId);
    // An achievement without a local definition counts as 0 gamerscore here, but its progress row
    // is still written below.
    long long gamerscore = sGetAchievementDefQuery.execute() ? sGetAchievementDefQuery.getInt64("gamerscore") : 0;
    sGetAchievementDefQuery.resetQuery();
    // The old percent must be read before sUpdateQuery replaces the row. Going from 50 to 100 on
    // an achievement worth 10 adds 10 to the local gamerscore; writing 100 again finds 100 stored
    // and adds nothing.
    const double stored = getPercentComplete(achievementId, userId);
    if (gamerscore > 0 && percentComplete == 100.0 && stored != 100.0)
        GWServicesHost::current().adjustLocalGamerscore(static_cast<int>(gamerscore));
    sUpdateQuery.bind("achievement_definition_id", achievementId);
    sUpdateQuery.bind("user_id", userId);
    sUpdateQuery.bind("percent_complete", percentText(percentComplete));
    achievementServiceRunStatement(sUpdateQuery);
}

namespace {

// Sends ids and percents through the Game Center mirror.
Ref<GWRequestHandle> submitMirrored(std::vector<std::string> ids, std::vector<double> percents, bool batch, bool sync,
                                    const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The two lists belong together by index: ids[i] goes with percents[i], so callers must fill
    // them in step.
    Ref<GWGameCenterAchievement> report = make<GWGameCenterAchievement>();
    report->setAchievementIds(std::move(ids));
    report->setPercentsComplete(std::move(percents));
    report->setBatch(batch);
    report->setSync(sync);
    return report->submitOnSuccess(onSuccess, onFailure);
}

}  // namespace

// Stores a rise in progress and sends it at once. The handle is null when the player has not
// approved the SDK, when the percent does not rise, and when the user id cannot be sent; in that
// last case neither delegate is called.
Ref<GWRequestHandle> GWAchievementService::updateAchievement(const std::string& achievementId, double percentComplete,
                                                             bool showNotification, const GWDelegate& onSuccess,
                                                             const GWDelegate& onFailure) {
    const double percent = clampPercent(percentComplete);
    if (!GWCoreHost::current().hasUserApprovedWeave()) {
        if (GWGameCenterHost::current().isLoggedIntoGameCenter())
            make<GWSubmitAchievementToGameCenterOnly>()->submitToGameCenterOnlyWithIds({achievementId}, {percent}, onSuccess,
                                                                                         onFailure);
        return {};
    }
    const std::string userId = GWServicesHost::current().lastLoggedInUserId();
    // Equal progress is refused too: with 50 stored, 50 fails and 51 passes, and 0 fails for an
    // achievement that has no row yet. onFailure runs before this method returns, so the caller
    // hears it before it gets the null handle.
    if (percent <= getPercentComplete(achievementId, userId)) {
        onFailure.invoke();
        return {};
    }
    if (!isSendableUserId(userId)) return {};
    localUpdateAchievement(achievementId, userId, percent);
    // Offline too: the post fails and the caller hears it; the row stays pending for the next login.
    Ref<GWRequestHandle> handle =
        submitMirrored({achievementId}, {static_cast<float>(percent)}, false, false, onSuccess, onFailure);
    if (showNotification) {
        // Read after the local write, so the row already carries the new unlock date. The lookup
        // filters by application version, and an achievement outside its range shows no notice.
        if (Ref<GWAchievement> achievement = getAchievementLocalWithUnlockInfo(achievementId))
            GWNotification::sharedInstance().showAchievementNotice(achievement.get(), percent);
    }
    return handle;
}

// Does the same local write as updateAchievement but sends nothing and reports nothing. The row
// stays pending until submitQueuedUpadteAchievements or another call of sendPendingAchievements
// picks it up.
void GWAchievementService::queueUpdateAchievement(const std::string& achievementId, double percentComplete,
                                                  bool showNotification) {
    const double percent = clampPercent(percentComplete);
    if (!GWCoreHost::current().hasUserApprovedWeave()) {
        GWAchievementService* service = sharedInstance();
        if (service && GWGameCenterHost::current().isLoggedIntoGameCenter()) {
            // Without approval no row may be stored, so the update waits in memory on the service.
            // Both lists must grow together, as they are matched by index later.
            service->mOnlySubmitToGameCenterDeferedAchievementIds.push_back(achievementId);
            service->mOnlySubmitToGameCenterDeferedAchievementPercentCompletes.push_back(percent);
        }
        return;
    }
    const std::string userId = GWServicesHost::current().lastLoggedInUserId();
    if (getPercentComplete(achievementId, userId) >= percent || !isSendableUserId(userId)) return;
    localUpdateAchievement(achievementId, userId, percent);
    if (showNotification) {
        // This lookup has no version filter, unlike the one in updateAchievement, so the notice
        // also appears for an achievement outside the application's version range.
        if (Ref<GWAchievement> achievement = getAchievement(achievementId))
            GWNotification::sharedInstance().showAchievementNotice(achievement.get(), percent);
    }
}

Ref<GWRequestHandle> GWAchievementService::submitQueuedUpadteAchievements(const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure) {
    GWAchievementService* service = sharedInstance();
    if (!service) return {};
    std::vector<std::string> ids;
    std::vector<double> percents;
    // Swapping with empty lists takes the waiting updates over and clears the service in one step,
    // so a second call does not send them again.
    ids.swap(service->mOnlySubmitToGameCenterDeferedAchievementIds);
    percents.swap(service->mOnlySubmitToGameCenterDeferedAchievementPercentCompletes);
    const bool approved = GWCoreHost::current().hasUserApprovedWeave();
    const std::string userId = GWServicesHost::current().lastLoggedInUserId();
    // Unlocks deferred before the player approved the SDK are his now: stored, then sent with the rest.
    if (approved && isSendableUserId(userId)) {
        for (size_t i = 0; i < ids.size() && i < percents.size(); ++i) localUpdateAchievement(ids[i], userId, percents[i]);
    }
    // The waiting updates need not be passed on: they were just written as pending rows, and
    // sendPendingAchievements reads its work from the table.
    if (approved) return sendPendingAchievements(userId, false, onSuccess, onFailure);
    if (GWGameCenterHost::current().isLoggedIntoGameCenter())
        make<GWSubmitAchievementToGameCenterOnly>()->submitToGameCenterOnlyWithIds(ids, percents, onSuccess, onFailure);
    return {};
}

std::vector<Ref<GWAchievement>> GWAchievementService::getAchievementsLocal() {
    std::vector<Ref<GWAchievement>> list;
    sGetUnlockedAchievementsQuery.bind("app_version", GWOfflineService::getFormattedAppVersion());
    sGetUnlockedAchievementsQuery.bind("user_id", GWServicesHost::current().lastLoggedInUserId());
    // Each execute moves to the next row and answers false after the last, so an achievement has
    // to be built from the row inside the loop.
    while (sGetUnlockedAchievementsQuery.execute()) {
        if (Ref<GWAchievement> achievement = GWAchievement::initWithLocalSQL(sGetUnlockedAchievementsQuery))
            list.push_back(achievement);
    }
    sGetUnlockedAchievementsQuery.resetQuery();
    return list;
}

// Sends either the whole local list, the first time Game Center is in use, or just the pending
// rows. Offline, with an id that cannot be sent, or with nothing to send it answers null and calls
// neither delegate.
Ref<GWRequestHandle> GWAchievementService::sendPendingAchievements(const std::string& userId, bool syncOnly,
                                                                   const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure) {
    GWServicesHost& host = GWServicesHost::current();
    if (!host.isOnline() || !isSendableUserId(userId)) return {};
    if (GWGameCenterHost::current().isLoggedIntoGameCenter() && !host.isSynchedWithGameCenterAchievements()) {
        // Once: every local achievement, so that Game Center holds what was earned before it was used.
        std::vector<std::string> ids;
        std::vector<double> percents;
        for (const Ref<GWAchievement>& achievement : getAchievementsLocal()) {
            // Skipped before either list is touched, so ids and percents stay paired.
            if (!achievement->resourceId()) continue;
            ids.push_back(*achievement->resourceId());
            percents.push_back(achievement->percentComplete());
        }
        Ref<GWRequestHandle> handle;
        if (!ids.empty()) handle = submitMirrored(std::move(ids), std::move(percents), true, syncOnly, onSuccess, onFailure);
        // Set as soon as the list has been handed over, without waiting for the reply, and also
        // when the list was empty. Later calls then take the path for pending rows below.
        host.setSynchWithGameCenterAchievements(true);
        return handle;
    }
    sChangeNullUserQuery.bind("user_id", userId);
    achievementServiceRunStatement(sChangeNullUserQuery);
    std::vector<std::string> ids;
    sPendingUnlocksQuery.bind("user_id", userId);
    while (sPendingUnlocksQuery.execute()) ids.push_back(std::to_string(sPendingUnlocksQuery.getInt64("achievement_definition_id")));
    std::vector<double> percents;
    // The percents follow in the order of the ids, read through a different statement than the one
    // that listed them.
    for (const std::string& id : ids) percents.push_back(getPercentComplete(id, userId));
    if (ids.empty()) return {};
    return submitMirrored(std::move(ids), std::move(percents), true, syncOnly, onSuccess, onFailure);
}

// Posts the given progress to the server as an "achievement_list" of "achievement" entries. It
// reads no local rows and writes none; those change when the reply reaches
// syncOfflineAchievements.
Ref<GWRequestHandle> GWAchievementService::updateAchievements(const std::vector<std::string>& achievementIds,
                                                              const std::vector<double>& percentCompletes,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Parameters params = GWService::newParameters();
    params->pushScope("achievement_list", true);
    size_t written = 0;
    // Stops at the shorter list, so three ids with two percents send two entries.
    for (size_t i = 0; i < achievementIds.size() && i < percentCompletes.size(); ++i) {
        if (achievementIds[i].empty()) continue;
        params->pushScope("achievement", false);
        std::string id = achievementIds[i];
        double percent = percentCompletes[i];
        params->io("achievement_definition_id", id);
        params->io("percent_complete", percent);
        params->popScope();
        ++written;
    }
    params->popScope();
    GWAchievementService* service = sharedInstance();
    // When every id was empty there is nothing to post, and the caller hears the failure before
    // this method returns.
    if (written == 0 || !service) {
        onFailure.invoke();
        return {};
    }
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText("Submitted Unlocked Achivements", 6, 1);
    return service->postAction(kPath, params, onSuccess, onFailure, 0, notice.get());
}

void GWAchievementService::setAutomaticallyPromptToPostUnlocks(bool prompt) {
    if (GWAchievementService* service = sharedInstance()) service->mAutomaticallyPromptToPostUnlocks = prompt;
}

// Tells the player about a submission the server has answered. One entry leads at most to an offer
// to post it, two or more show a summary notice first, and during a sync nothing is shown at all.
// A page that is not a series is ignored.
void GWAchievementService::finishAchievementsPage(Object* page, bool duringSync, bool fromBatch) {
    (void)fromBatch;
    GWAchievementService* service = sharedInstance();
    auto* series = dynamic_cast<GWPaginatedSeries*>(page);
    if (!service || !series) return;
    std::vector<GWUnlockedAchievement*> entries;
    for (const Ref<Object>& object : series->objects()) {
        if (auto* unlocked = dynamic_cast<GWUnlockedAchievement*>(object.get())) entries.push_back(unlocked);
    }
    const bool prompt = service->mAutomaticallyPromptToPostUnlocks;
    if (entries.size() == 1) {
        GWUnlockedAchievement* entry = entries.front();
        // Partial progress is not offered for posting; the single entry must be at exactly 100.
        if (duringSync || !prompt || entry->percentComplete() != 100.0) return;
        GWSocialNotificationService::sendWithAchievement(*entry, service->mCustomUrlWithSocialNotification);
        return;
    }
    if (entries.size() < 2 || duringSync) return;
    // Counts just the finished entries: of three at 100, 40 and 100 the offer speaks of 2, while
    // the notice below appears whatever the count.
    const auto unlocked = std::count_if(entries.begin(), entries.end(),
                                        [](const GWUnlockedAchievement* e) { return e->percentComplete() == 100.0; });
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText("Submitted Achievements To Server", 6, 4);
    GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
    // Progress that finished no achievement ends with the notice and brings no offer to post.
    if (prompt && unlocked > 0) GWSocialNotificationService::sendWithAchievements(static_cast<int32_t>(unlocked));
}

// Marks the achievements in a submission's reply as confirmed in the local table. The rows are
// stored under the player last logged in when the reply is handled.
void GWAchievementService::syncOfflineAchievements(Object* page) {
    const long long now = GWHighScoreServicePrivate::environment().nowUnix();
    const std::string userId = GWServicesHost::current().lastLoggedInUserId();
    if (auto* series = dynamic_cast<GWPaginatedSeries*>(page)) {
        for (const Ref<Object>& object : series->objects()) {
            auto* unlocked = dynamic_cast<GWUnlockedAchievement*>(object.get());
            // A refused entry is passed over, which leaves its local row untouched and therefore
            // still pending if it was.
            if (!unlocked || unlocked->isInvalidResult() || !unlocked->achievement()) continue;
            GWAchievement* achievement = unlocked->achievement();
            if (!achievement->resourceId()) continue;
            // The percent comes from the reply entry itself, not from the achievement inside it.
            // Without an unlock date the current time is used, so the list treats it as unlocked
            // just now.
            synchUnlockedAchievement(*achievement->resourceId(), userId, std::to_string(achievement->gamerscore()),
                                     achievement->unlockDate().value_or(now), unlocked->percentComplete());
        }
    }
}

// Replaces the whole row with the server's values. serverDate also becomes created_at and so
// decides the place in the local list.
void GWAchievementService::synchUnlockedAchievement(const std::string& achievementId, const std::string& userId,
                                                    const std::string& gamerScore, long long serverDate,
                                                    double percentComplete) {
    sServerSynchQuery.bind("user_id", userId);
    sServerSynchQuery.bind("achievement_definition_id", achievementId);
    sServerSynchQuery.bind("gamerscore", gamerScore);
    sServerSynchQuery.bind("percent_complete", percentText(percentComplete));
    sServerSynchQuery.bind("server_sync_at", std::to_string(serverDate));
    achievementServiceRunStatement(sServerSynchQuery);
}

// Stores a downloaded list: the definitions for everybody, the progress for the given player. An
// entry without an id is skipped, as the id is the key of its row.
void GWAchievementService::synchAchievementsList(const std::vector<Ref<Object>>& achievements, const std::string& userId) {
    // One transaction for the whole list spares SQLite a separate commit to disk for each row.
    runOfflineStatement("BEGIN TRANSACTION");
    for (const Ref<Object>& object : achievements) {
        auto* achievement = dynamic_cast<GWAchievement*>(object.get());
        if (!achievement || !achievement->resourceId()) continue;
        const std::string& id = *achievement->resourceId();
        sAchievementDefSynchQuery.bind("id", id);
        sAchievementDefSynchQuery.bind("title", achievement->title());
        sAchievementDefSynchQuery.bind("description", achievement->description());
        sAchievementDefSynchQuery.bind("gamerscore", std::to_string(achievement->gamerscore()));
        sAchievementDefSynchQuery.bind("is_secret", achievement->isSecret() ? "1" : "0");
        sAchievementDefSynchQuery.bind("position", std::to_string(achievement->position()));
        sAchievementDefSynchQuery.bind("icon_file_name", achievement->iconUrl());
        sAchievementDefSynchQuery.bind("start_version", achievement->startVersion());
        sAchievementDefSynchQuery.bind("end_version", achievement->endVersion());
        achievementServiceRunStatement(sAchievementDefSynchQuery);
        // No progress means no row is written, so progress stored locally and not yet sent is kept
        // when the server still reports 0.
        if (achievement->percentComplete() > 0)
            // An unlock the reply gives no date is stored with none (0): the list orders it after the dated ones.
            synchUnlockedAchievement(id, userId, std::to_string(achievement->gamerscore()), achievement->unlockDate().value_or(0),
                                     achievement->percentComplete());
    }
    runOfflineStatement("COMMIT");
    // The player's date is written after the commit, once the list is stored.
    // getLastSyncDateForUserId takes the older of this date and the newest definition write.
    sSetUserSynchDateQuery.bind("user_id", userId);
    achievementServiceRunStatement(sSetUserSynchDateQuery);
}

// The text is SQLite's datetime form in UTC, such as 1970-01-01 00:00:00 for a player who has
// never synched.
std::string GWAchievementService::getLastSyncDateForUserId(const std::string& userId) {
    sLastSynchQuery.bind("user_id", userId);
    return firstRowText(sLastSynchQuery, "last_sync_date");
}

// Answers null when the definition is missing or its version range does not include this
// application version; getAchievement below skips the range test.
Ref<GWAchievement> GWAchievementService::getAchievementLocalWithUnlockInfo(const std::string& achievementId) {
    sGetUnlockedAchievementQuery.bind("app_version", GWOfflineService::getFormattedAppVersion());
    sGetUnlockedAchievementQuery.bind("achievement_id", achievementId);
    sGetUnlockedAchievementQuery.bind("user_id", GWServicesHost::current().lastLoggedInUserId());
    Ref<GWAchievement> achievement;
    if (sGetUnlockedAchievementQuery.execute()) achievement = GWAchievement::initWithLocalSQL(sGetUnlockedAchievementQuery);
    sGetUnlockedAchievementQuery.resetQuery();
    return achievement;
}

// The row has 0 as its unlock date whatever the player has done, so use
// getAchievementLocalWithUnlockInfo where the date matters.
Ref<GWAchievement> GWAchievementService::getAchievement(const std::string& achievementId) {
    sGetAchievementDefQuery.bind("id", achievementId);
    Ref<GWAchievement> achievement;
    if (sGetAchievementDefQuery.execute()) achievement = GWAchievement::initWithLocalSQL(sGetAchievementDefQuery);
    sGetAchievementDefQuery.resetQuery();
    return achievement;
}

// Wraps the local list in a series, the same kind of object the reply handlers here work with. It
// always reports success, with an empty series when nothing is stored, and calls back before it
// returns. This method's reference to the series ends on return, so a receiver that needs it
// longer must retain it.
void GWAchievementService::getAchievementsLocal(const GWDelegate& onSuccess, const GWDelegate&) {
    GWPaginatedSeries::ObjectList objects;
    for (const Ref<GWAchievement>& a : getAchievementsLocal()) objects.emplace_back(a);
    Ref<GWPaginatedSeries> series = GWPaginatedSeries::paginatedSeriesFromArray(std::move(objects));
    onSuccess.invoke(series.get());
}

void GWAchievementService::getAchievementsForApplication(const std::string& applicationId,
                                                         const std::optional<std::string>& comparedToUserId, uint32_t page,
                                                         bool silently, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // Offline the application id, the compared player and the page are all ignored: the answer is
    // the whole local list for this application.
    if (!GWServicesHost::current().isOnline()) return getAchievementsLocal(onSuccess, onFailure);
    GWAchievementService* service = sharedInstance();
    if (!service) return;
    Parameters params = GWService::newParameters();
    std::string app = applicationId;
    // An empty id and "@me" both mean the current application, which the path already names, so
    // by_app is sent just for another one.
    if (!app.empty() && app != "@me") params->io("by_app", app);
    // No value leaves the comparison out of the request; an empty string would still be sent.
    if (comparedToUserId) {
        std::string compared = *comparedToUserId;
        params->io("compared_to_user_id", compared);
    }
    unsigned int pageIndex = page;
    params->io("page", pageIndex);
    unsigned int perPage = 25;
    params->io("per_page", perPage);
    bool unlockedInfo = true;
    params->io("get_unlocked_info", unlockedInfo);
    Ref<GWNotificationData> notice = GWNotificationData::foreGroundDataWithText("Downloaded Achievement Information");
    service->getAction("client_applications/@me/achievement_definitions.xml", params, onSuccess, onFailure, silently ? 0 : 2,
                       notice.get());
}

// A single step is enough, since the first row already answers the question. It counts definitions
// for any application version, so it can be true while getAchievementsLocal is empty. The reset
// makes the next call start from the first row again.
bool GWAchievementService::hasAchievements() {
    bool any = sGetAchievementsQuery.execute();
    sGetAchievementsQuery.resetQuery();
    return any;
}

}  // namespace gw
