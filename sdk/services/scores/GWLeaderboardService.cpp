/*
 * Keeps the local copy of the leaderboards and of the links by which boards feed aggregate boards,
 * and answers board lists from it or from the server. setupOfflineSupport creates the tables and
 * prepares the statements, so it has to run before the queries are used. synchLeaderboardsList
 * writes the boards and links it is given, and the getters read them back. The prepared statements
 * are shared static objects, so a use binds, executes and copies what it needs before the
 * statement is rewound. Requests for board lists go to the server when online and fall back to the
 * local tables otherwise.
 */
#include "sdk/services/scores/GWLeaderboardService.h"

#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"

namespace gw {

namespace {

constexpr const char* kCreateLeaderboards =
    "CREATE TABLE IF NOT EXISTS leaderboards(id INTEGER NOT NULL,name TEXT DEFAULT NULL,descending_sort_order "
    "INTEGER DEFAULT 0,active INTEGER DEFAULT 0,is_aggregate INTEGER DEFAULT 0,visible INTEGER DEFAULT "
    "0,allow_posting_lower_scores INTEGER DEFAULT 0,start_version  TEXT DEFAULT NULL,end_version  TEXT DEFAULT "
    "NULL,server_sync_at  INTEGER DEFAULT NULL)";
// REPLACE finds the row to overwrite through this unique index; without it each synchronisation
// would add another row for the same board.
constexpr const char* kIndexLeaderboards = "CREATE UNIQUE INDEX IF NOT EXISTS leaderboards_index ON leaderboards (id)";
constexpr const char* kCreateAggregations =
    "CREATE TABLE IF NOT EXISTS leaderboard_aggregations(aggregate_leaderboard_id INTEGER NOT "
    "NULL,leaderboard_pushing_changes_id INTEGER NOT NULL,server_sync_at INTEGER DEFAULT NULL)";
// Uniqueness is on the pair, so a board may feed several aggregates and an aggregate may have
// several sources, but a link is stored once.
constexpr const char* kIndexAggregations =
    "CREATE UNIQUE INDEX IF NOT EXISTS leaderboard_aggregations_index ON leaderboard_aggregations "
    "(aggregate_leaderboard_id,leaderboard_pushing_changes_id)";
// Takes the older of two times: the player's newest synced score and the newest synced board. With
// scores synced up to 500 and boards up to 300 the answer is 300. The UNION with 0 covers a player
// without synced scores, for whom the answer is 0 whatever the boards say. MIN skips the null that
// an empty leaderboards table gives, leaving the score time.
constexpr const char* kLeaderboardServiceLastSynch =
    "SELECT datetime(MAX(server_sync_at), 'unixepoch') last_sync_date, MAX(server_sync_at) last_sync_unix FROM "
    "(SELECT MIN(server_sync_at) AS server_sync_at FROM (SELECT MAX(server_sync_at) AS server_sync_at FROM (SELECT "
    "MAX(server_sync_at) AS server_sync_at FROM high_scores WHERE user_id = :user_id AND server_sync_at IS NOT NULL "
    "UNION SELECT 0 AS server_sync_at) X UNION SELECT MAX(server_sync_at) AS server_sync_at FROM leaderboards WHERE "
    "server_sync_at IS NOT NULL) Y ) Z";
// REPLACE drops the old row and inserts a new one, so a column left out of this list would fall
// back to its default.
constexpr const char* kLeaderboardServiceServerSynch =
    "REPLACE INTO leaderboards(id, name, descending_sort_order, active, is_aggregate, visible, "
    "allow_posting_lower_scores, start_version, end_version, server_sync_at) VALUES (:id, :name, "
    ":descending_sort_order, :active, :is_aggregate, :visible, :allow_posting_lower_scores, :start_version, "
    ":end_version, :server_sync_at)";
// Both bounds are inclusive and the columns are TEXT, so versions compare character by character:
// "1.10" sorts before "1.9". The bound version and the stored ones therefore need the same
// sortable format. A board with a null bound matches no version.
constexpr const char* kGetActive =
    "SELECT * FROM leaderboards WHERE active = 1 AND visible = 1 AND (start_version <= :app_version AND end_version "
    ">= :app_version)";
constexpr const char* kGetLeaderboard = "SELECT * FROM leaderboards WHERE id = :id ";
constexpr const char* kGetAggregates =
    "SELECT aggregate_leaderboard_id FROM leaderboard_aggregations WHERE leaderboard_pushing_changes_id = "
    ":leaderboard_pushing_changes_id ";
constexpr const char* kServerSynchAgg =
    "REPLACE INTO leaderboard_aggregations (aggregate_leaderboard_id, leaderboard_pushing_changes_id, "
    "server_sync_at) VALUES (:aggregate_leaderboard_id, :leaderboard_pushing_changes_id, :server_sync_at)";

GWSqlQuery sGetActiveLeaderboardsQuery;
GWSqlQuery sGetLeaderboardQuery;
GWSqlQuery sGetAggregateLeaderboardsQuery;
GWSqlQuery sServerSynchAggQuery;

// Runs a statement without rows and rewinds it.
void leaderboardServiceRunStatement(GWSqlQuery& query) {
    query.execute();
    // Rewinding makes the statement ready for new bindings, which SQLite refuses while a statement
    // is still in progress.
    query.resetQuery();
}

}  // namespace

GWSqlQuery GWLeaderboardService::sLastSynchQuery;
GWSqlQuery GWLeaderboardService::sServerSynchQuery;

// The statements are static and would outlive the service, so they are destroyed by hand; SQLite
// cannot fully close a database that still has prepared statements. A new static query belongs in
// this list too.
GWLeaderboardService::~GWLeaderboardService() {
    for (GWSqlQuery* query : {&sLastSynchQuery, &sServerSynchQuery, &sGetActiveLeaderboardsQuery, &sGetLeaderboardQuery,
                              &sGetAggregateLeaderboardsQuery, &sServerSynchAggQuery})
        query->destroyQueryNow();
}

void GWLeaderboardService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource(GWLeaderboard::kResourceName, "GWLeaderboard");
}

// The order matters: old tables are dropped, new ones created and indexed, and only then are
// statements prepared, because SQLite compiles a statement against tables that exist. The
// last-sync query also reads high_scores, which is not created here and must be there as well.
// With recreate false, IF NOT EXISTS keeps the stored rows.
void GWLeaderboardService::setupOfflineSupport(bool recreate) {
    if (recreate) {
        runOfflineStatement("DROP TABLE IF EXISTS leaderboards");
        runOfflineStatement("DROP TABLE IF EXISTS leaderboard_aggregations");
    }
    runOfflineStatement(kCreateLeaderboards);
    runOfflineStatement(kIndexLeaderboards);
    GWOfflineService::setTableVersion("leaderboards", kTableVersion);
    runOfflineStatement(kCreateAggregations);
    runOfflineStatement(kIndexAggregations);
    GWOfflineService::setTableVersion("leaderboard_aggregations", kTableVersion);
    sqlite3* db = GWOfflineService::database();
    sLastSynchQuery.reset(db, kLeaderboardServiceLastSynch);
    sServerSynchQuery.reset(db, kLeaderboardServiceServerSynch);
    sGetActiveLeaderboardsQuery.reset(db, kGetActive);
    sGetLeaderboardQuery.reset(db, kGetLeaderboard);
    sGetAggregateLeaderboardsQuery.reset(db, kGetAggregates);
    sServerSynchAggQuery.reset(db, kServerSynchAgg);
}

// Adds or overwrites the rows it is given and deletes no others, so a board absent from the list
// stays as it was. Objects of an unexpected type are skipped. setSynchTime decides two things:
// whether rows get a sync time, and whether the player's scores that came with the boards are
// stored.
void GWLeaderboardService::synchLeaderboardsList(const std::vector<Ref<Object>>& leaderboards,
                                                 const std::vector<Ref<Object>>& aggregations,
                                                 const std::string& userId, bool setSynchTime) {
    // Stays null without setSynchTime, which also replaces an earlier time in the row. Otherwise
    // one reading of the clock serves all rows of this run.
    GWNullableString syncAt;
    if (setSynchTime) syncAt = std::to_string(GWHighScoreServicePrivate::environment().nowUnix());
    // One transaction covers all rows, so SQLite commits once and not per statement.
    // localSetHighScore is called inside it and must not begin a transaction of its own on this
    // database, as SQLite does not nest BEGIN.
    runOfflineStatement("BEGIN TRANSACTION");
    for (const Ref<Object>& object : aggregations) {
        auto* link = dynamic_cast<GWLeaderboardAggregation*>(object.get());
        if (!link) continue;
        sServerSynchAggQuery.bind("aggregate_leaderboard_id", link->aggregateLeaderboardId());
        sServerSynchAggQuery.bind("leaderboard_pushing_changes_id", link->leaderboardPushingChangesId());
        sServerSynchAggQuery.bind("server_sync_at", syncAt);
        leaderboardServiceRunStatement(sServerSynchAggQuery);
    }
    for (const Ref<Object>& object : leaderboards) {
        auto* board = dynamic_cast<GWLeaderboard_Sync*>(object.get());
        // Without an id there is no key to store the board under.
        if (!board || !board->resourceId()) continue;
        sServerSynchQuery.bind("id", *board->resourceId());
        sServerSynchQuery.bind("name", board->name());
        sServerSynchQuery.bind("descending_sort_order", board->descendingSortOrder() ? 1 : 0);
        sServerSynchQuery.bind("active", board->active() ? 1 : 0);
        sServerSynchQuery.bind("is_aggregate", board->isAggregate() ? 1 : 0);
        sServerSynchQuery.bind("visible", board->visible() ? 1 : 0);
        sServerSynchQuery.bind("allow_posting_lower_scores", board->allowPostingLowerScores() ? 1 : 0);
        sServerSynchQuery.bind("start_version", board->startVersion());
        sServerSynchQuery.bind("end_version", board->endVersion());
        sServerSynchQuery.bind("server_sync_at", syncAt);
        leaderboardServiceRunStatement(sServerSynchQuery);
        // A score of 0 or less is not stored and leaves the local scores alone.
        if (setSynchTime && board->score() > 0) {
            auto nonEmpty = [](const std::string& text) -> GWNullableString {
                return text.empty() ? GWNullableString() : GWNullableString(text);
            };
            GWHighScoreServicePrivate::localSetHighScore(board->score(), *board->resourceId(), userId,
                                                         {.displayText = nonEmpty(board->displayText()),
                                                          .customData = nonEmpty(board->customData()),
                                                          .serverDate = board->reachedAt(),
                                                          .overrideExisting = false});
        }
    }
    runOfflineStatement("COMMIT");
}

// The statement aggregates, so it yields one row even on empty tables; a player without synced
// scores gets 0.
long long GWLeaderboardService::getLastSyncDateUnixForUserId(const std::string& userId) {
    sLastSynchQuery.bind("user_id", userId);
    long long unix = sLastSynchQuery.execute() ? sLastSynchQuery.getInt64("last_sync_unix") : 0;
    sLastSynchQuery.resetQuery();
    return unix;
}

// The text form of the same time, in UTC as SQLite's datetime writes it; a player without synced
// scores gets 1970-01-01 00:00:00.
std::string GWLeaderboardService::getLastSyncDateForUserId(const std::string& userId) {
    sLastSynchQuery.bind("user_id", userId);
    return firstRowText(sLastSynchQuery, "last_sync_date");
}

// Looks up by id alone, so inactive, hidden or out-of-version boards are found too. The board is
// built before the rewind, while the row's columns can still be read.
Ref<GWLeaderboard_Sync> GWLeaderboardService::getLeaderboardDetails(const std::string& leaderboardId) {
    Ref<GWLeaderboard_Sync> board;
    sGetLeaderboardQuery.bind("id", leaderboardId);
    if (sGetLeaderboardQuery.execute()) board = GWLeaderboard_Sync::initWithLocalSQL(sGetLeaderboardQuery);
    sGetLeaderboardQuery.resetQuery();
    if (!board) logf("Definition for leaderboard %s was not found", leaderboardId.c_str());
    return board;
}

// Works in two passes, first the ids and then the boards, so the link query has run to its end
// before the look-ups start. It goes up one level only. If board 5 feeds 8 and 9, and 9 is
// inactive, the result is 8 alone; an aggregate without a row is logged and skipped.
std::vector<Ref<GWLeaderboard_Sync>> GWLeaderboardService::getAggregateParents(const std::string& leaderboardId) {
    std::vector<std::string> ids;
    sGetAggregateLeaderboardsQuery.bind("leaderboard_pushing_changes_id", leaderboardId);
    while (sGetAggregateLeaderboardsQuery.execute()) {
        const char* id = sGetAggregateLeaderboardsQuery.getText("aggregate_leaderboard_id");
        if (id) ids.emplace_back(id);
    }
    std::vector<Ref<GWLeaderboard_Sync>> parents;
    for (const std::string& id : ids) {
        sGetLeaderboardQuery.bind("id", id);
        Ref<GWLeaderboard_Sync> parent;
        if (sGetLeaderboardQuery.execute()) parent = GWLeaderboard_Sync::initWithLocalSQL(sGetLeaderboardQuery);
        sGetLeaderboardQuery.resetQuery();
        if (!parent) {
            logf("Definition for aggregate leaderboard %s was not found", id.c_str());
        } else if (parent->active()) {
            parents.push_back(parent);
        }
    }
    return parents;
}

// One row is enough for the answer; the rewind drops the rest of the result.
bool GWLeaderboardService::hasLeaderboards() {
    sGetActiveLeaderboardsQuery.bind("app_version", GWOfflineService::getFormattedAppVersion());
    bool any = sGetActiveLeaderboardsQuery.execute();
    sGetActiveLeaderboardsQuery.resetQuery();
    return any;
}

Ref<GWLeaderboard> GWLeaderboardService::getLeaderboard(const std::string& leaderboardId) {
    Ref<GWLeaderboard> board;
    sGetLeaderboardQuery.bind("id", leaderboardId);
    if (sGetLeaderboardQuery.execute()) board = GWLeaderboard::initWithLocalSQL(sGetLeaderboardQuery, nullptr, nullptr);
    sGetLeaderboardQuery.resetQuery();
    if (!board) logf("Definition for leaderboard %s was not found", leaderboardId.c_str());
    return board;
}

// With nobody logged in, the last logged-in player's id still finds scores, which are then built
// with a null user. The query has no ORDER BY, so the boards come in no promised order.
std::vector<Ref<GWLeaderboard>> GWLeaderboardService::getLeaderboardsLocal() {
    Ref<GWUser> user = GWServicesHost::current().localUser();
    const std::string userId = user ? user->userId() : GWServicesHost::current().lastLoggedInUserId();
    // The rows first: the score look-ups run statements of their own.
    struct Row {
        Ref<GWLeaderboard> board;
        bool descending = false;
    };
    std::vector<Row> rows;
    sGetActiveLeaderboardsQuery.bind("app_version", GWOfflineService::getFormattedAppVersion());
    while (sGetActiveLeaderboardsQuery.execute()) {
        rows.push_back({GWLeaderboard::initWithLocalSQL(sGetActiveLeaderboardsQuery, nullptr, nullptr),
                        sGetActiveLeaderboardsQuery.getInt("descending_sort_order") != 0});
    }
    sGetActiveLeaderboardsQuery.resetQuery();
    std::vector<Ref<GWLeaderboard>> boards;
    for (Row& row : rows) {
        std::optional<GWLocalHighScore> best =
            GWHighScoreServicePrivate::getHighScoreForUser(userId, row.board->leaderboardId(), row.descending);
        // The board retains the score, so it outlives the temporary reference made here. A board
        // without a local score keeps a null one and is still returned.
        if (best) row.board->setCurrentUsersScore(GWHighScore::initWithLocalRow(*best, user.get()).get());
        boards.push_back(row.board);
    }
    return boards;
}

// Answers before it returns: onSuccess is invoked inside the call, also with an empty list, and
// the failure delegate is not used.
void GWLeaderboardService::getLeaderboardsLocal(const GWDelegate& onSuccess, const GWDelegate&) {
    GWPaginatedSeries::ObjectList objects;
    for (const Ref<GWLeaderboard>& board : getLeaderboardsLocal()) objects.emplace_back(board);
    onSuccess.invoke(GWPaginatedSeries::paginatedSeriesFromArray(std::move(objects)));
}

// Offline, the boards come from the local tables: onSuccess has already been invoked when null is
// answered, and both ids are ignored, so no compared scores are present. Online, null comes back
// when there is no shared service, and then neither delegate is called.
Ref<GWRequestHandle> GWLeaderboardService::getLeaderboardsForApplication(const std::string& applicationId,
                                                                         const std::string& comparedToUserId,
                                                                         const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure) {
    if (!GWServicesHost::current().isOnline()) {
        getLeaderboardsLocal(onSuccess, onFailure);
        return nullptr;
    }
    GWLeaderboardService* service = sharedInstance();
    if (!service) return nullptr;
    Parameters params = GWService::newParameters();
    if (!comparedToUserId.empty()) params->io("compared_user_id", std::string_view(comparedToUserId));
    // An empty application id is replaced by "@me", giving
    // client_applications/@me/leaderboards.xml; the comparison and index methods below rely on
    // this.
    const std::string path =
        "client_applications/" + (applicationId.empty() ? std::string("@me") : applicationId) + "/leaderboards.xml";
    Ref<GWNotificationData> notice = getDownloadNotification();
    return service->getAction(path, params, onSuccess, onFailure, 2, notice.get());
}

Ref<GWRequestHandle> GWLeaderboardService::getLeaderboardsForApplication(const std::string& applicationId,
                                                                         const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure) {
    return getLeaderboardsForApplication(applicationId, std::string(), onSuccess, onFailure);
}

Ref<GWRequestHandle> GWLeaderboardService::getLeaderboardsComparisonWithUser(const std::string& userId,
                                                                             const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    return getLeaderboardsForApplication(std::string(), userId, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWLeaderboardService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getLeaderboardsForApplication(std::string(), onSuccess, onFailure);
}

Ref<GWNotificationData> GWLeaderboardService::getDownloadNotification() {
    return GWNotificationData::dataWithText("Downloaded Leaderboards", 5, 2);
}

}  // namespace gw
