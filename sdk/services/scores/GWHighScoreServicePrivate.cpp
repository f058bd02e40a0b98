/*
 * Keeps scores in three tables of the offline database: the scores themselves, attachments still
 * to be uploaded, and the key under which a waiting score is sent. A row whose server_sync_at is
 * NULL waits for the server; a row with a date is settled. localSetHighScore is the central write:
 * it compares the score with the stored best, writes the row, prunes the board, leaves at most one
 * row waiting and passes the change on to aggregate boards. Statements are shared by the whole
 * file, so setupOfflineSupport must run before the other table methods and teardownOfflineSupport
 * must release them. Board details, the local user and sync dates come from a replaceable
 * environment.
 */
#include "sdk/services/scores/GWHighScoreServicePrivate.h"

#include <ctime>
#include <limits>
#include <string>

#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWOfflineStatements.h"

namespace gw {

namespace {

GWHighScoreEnvironment sDefaultEnvironment;
// Held as a plain pointer and not owned: an environment set from outside must live as long as it
// is in use here.
GWHighScoreEnvironment* sEnvironment = &sDefaultEnvironment;

// Shared prepared statements. Each use binds, executes and then resets, because the same object
// serves the next call and an unfinished SELECT would keep its read open in SQLite. The set, keep,
// delete and get statements are prepared again before each use, as their text depends on the call;
// the others are prepared once in setupOfflineSupport.
GWSqlQuery sSetHighScoreQuery;
GWSqlQuery sScoreToKeepQuery;
GWSqlQuery sDeleteScoresQuery;
GWSqlQuery sGetHighScoresQuery;
GWSqlQuery sPendingHighScoresQuery;
GWSqlQuery sMakeOnlyOneSynchQuery;
GWSqlQuery sNullUserLeaderboardsQuery;
GWSqlQuery sAddUploadQuery;
GWSqlQuery sRemoveUploadQuery;
GWSqlQuery sPendingUploadsQuery;
GWSqlQuery sStoredBlobQuery;
GWSqlQuery sRowSyncQuery;
GWSqlQuery sPostKeyQuery;
GWSqlQuery sAddPostKeyQuery;
GWSqlQuery sDropPostKeyQuery;
GWSqlQuery sDropSettledPostKeysQuery;

// Aggregates of aggregates feed each other through recursion; a definition loop in the server's data
// must not recurse without end.
constexpr int kMaxAggregateDepth = 8;
// Raised and lowered around the loop over parents in localSetHighScore, so it is 0 again once the
// outermost call returns.
int sAggregateDepth = 0;

// The UNIQUE constraint allows one row per board, user and score. Posting the same score again
// therefore meets the existing row, which REPLACE overwrites and INSERT OR IGNORE leaves alone.
constexpr const char* kHighScoreServicePrivateCreateTable =
    "CREATE TABLE IF NOT EXISTS high_scores(user_id INTEGER NOT NULL,leaderboard_id INTEGER NOT NULL,"
    "score INTEGER DEFAULT 0,display_text TEXT DEFAULT NULL,custom_data TEXT DEFAULT NULL,"
    "server_sync_at INTEGER DEFAULT NULL,blob BLOB DEFAULT NULL,UNIQUE(leaderboard_id, user_id, score))";
constexpr const char* kHighScoreServicePrivateCreateIndex =
    "CREATE INDEX IF NOT EXISTS high_scores_index ON high_scores (user_id, leaderboard_id)";
// The attachment is stored here a second time, so pruning high_scores cannot take away bytes that
// still have to be uploaded. The primary key leaves one record per accepted score.
constexpr const char* kCreateUploads =
    "CREATE TABLE IF NOT EXISTS high_score_uploads(high_score_id INTEGER PRIMARY KEY,user_id INTEGER NOT NULL,"
    "blob BLOB NOT NULL)";

constexpr const char* kCreatePosts =
    "CREATE TABLE IF NOT EXISTS high_score_posts(user_id INTEGER NOT NULL,leaderboard_id INTEGER NOT NULL,"
    "score INTEGER NOT NULL,post_key TEXT NOT NULL,UNIQUE(leaderboard_id, user_id, score))";

// Binds the user, board and score of one row to `query`.
void bindRow(GWSqlQuery& query, const std::string& userId, const std::string& leaderboardId, long long score) {
    // Works only for statements that use exactly these three parameter names; a new row statement
    // has to keep to them.
    query.bind("user_id", userId);
    query.bind("leaderboard_id", leaderboardId);
    query.bind("score", score);
}

// Runs `sql` and answers whether it completed.
bool runChecked(const char* sql) {
    // Success needs both a statement that could be prepared and a last step that reported 0, so an
    // SQL error counts as failure just as a failed step does.
    GWSqlQuery query(GWOfflineService::database(), sql);
    query.execute();
    return query.isPrepared() && query.getLastStepResult() == 0;
}

// For statements that return no rows. The outcome is taken before the reset, which runs on failure
// too, so that the shared statement can be bound again.
bool stepChecked(GWSqlQuery& query) {
    query.execute();
    const bool done = query.isPrepared() && query.getLastStepResult() == 0;
    query.resetQuery();
    return done;
}

// Keeps SQL NULL apart from an empty text: NULL becomes nullopt, while a stored "" stays an empty
// string.
GWNullableString textColumn(const GWSqlQuery& query, const char* column) {
    const char* text = query.getText(column);
    if (!text) return std::nullopt;
    return std::string(text);
}

GWLocalHighScore rowFrom(const GWSqlQuery& query, int rank) {
    GWLocalHighScore row;
    // user_id and leaderboard_id are read as integers so that whatever affinity they were stored with
    // they come back as the decimal id; a NULL id reads as 0 (scores from before any login).
    row.userId = std::to_string(query.getInt64("user_id"));
    row.leaderboardId = std::to_string(query.getInt64("leaderboard_id"));
    row.score = query.getInt64("score");
    row.displayText = textColumn(query, "display_text");
    row.customData = textColumn(query, "custom_data");
    // The text is fetched only to test for NULL. Read directly as an integer, a NULL would come
    // back as 0 and a waiting row would look as if it had been settled in 1970.
    if (query.getText("server_sync_at")) row.serverSyncAt = query.getInt64("server_sync_at");
    const void* bytes = nullptr;
    unsigned int size = 0;
    query.getBlob("blob", bytes, size);
    // The bytes are copied at once, since SQLite's column memory does not outlive the next step or
    // reset of the statement.
    if (bytes) row.blob = std::string(static_cast<const char*>(bytes), size);
    row.rank = rank;
    return row;
}

// Reads up to `limit` rows of one user's board, best first when `descending` matches the board.
// Ranks follow from the row order: the first row is read while the list is empty and gets 0 + 1 =
// 1. The statement is shared, so calls must not be interleaved.
std::vector<GWLocalHighScore> readScores(const std::string& leaderboardId, const std::string& userId,
                                         bool descending, int limit) {
    std::vector<GWLocalHighScore> rows;
    GWHighScoreServicePrivate::buildGetHighScoresQuery(descending, limit);
    sGetHighScoresQuery.bind("leaderboard_id", leaderboardId);
    sGetHighScoresQuery.bind("user_id", userId);
    while (sGetHighScoresQuery.execute()) rows.push_back(rowFrom(sGetHighScoresQuery, static_cast<int>(rows.size()) + 1));
    sGetHighScoresQuery.resetQuery();
    return rows;
}

// Adding to (taking from) an aggregate's score stops at the 64-bit limits: the plain sum of two
// large scores would overflow a signed integer, which is undefined behaviour and could turn a top
// score into a negative one.
long long saturatingAdd(long long a, long long b) {
    // The sign of b tells which limit was crossed: adding can only overflow upwards with a
    // positive b and downwards with a negative one. The maximum plus 1 stays the maximum.
    long long sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

long long saturatingSub(long long a, long long b) {
    // The signs are reversed compared with saturatingAdd: subtracting a negative b moves upwards,
    // so the minimum of b = -1 taken from the largest value answers the largest value.
    long long difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

}  // namespace

// Gives scores stored before a login to a user. It matches user id 0 as well as NULL, because
// localUserId falls back to "0" when there is no player.
GWSqlQuery GWHighScoreServicePrivate::sChangeNullUserQuery;

long long GWHighScoreEnvironment::nowUnix() { return static_cast<long long>(std::time(nullptr)); }

// Null puts the default environment back, so environment() can answer a reference without a check.
void GWHighScoreServicePrivate::setEnvironment(GWHighScoreEnvironment* environment) {
    sEnvironment = environment ? environment : &sDefaultEnvironment;
}

GWHighScoreEnvironment& GWHighScoreServicePrivate::environment() { return *sEnvironment; }

// Creates or migrates the tables, then prepares the statements. The order matters: SQLite can only
// prepare a statement against tables and columns that already exist. With `recreate` the three
// tables are dropped first, and with them scores not yet sent, recorded uploads and post keys.
void GWHighScoreServicePrivate::setupOfflineSupport(bool recreate) {
    sqlite3* db = GWOfflineService::database();
    if (recreate) {
        runOfflineStatement("DROP TABLE IF EXISTS high_scores");
        runOfflineStatement("DROP TABLE IF EXISTS high_score_uploads");
        runOfflineStatement("DROP TABLE IF EXISTS high_score_posts");
    }
    // Migrated once, by the version the table was made at: an older layout (version 1 or 2, or none
    // for a table from before versions were kept) gets the columns it lacks, the current one nothing.
    if (GWOfflineService::getTableVersion("high_scores") != kTableVersion) {
        addMissingOfflineColumn("high_scores", "display_text", "TEXT DEFAULT NULL");
        addMissingOfflineColumn("high_scores", "custom_data", "TEXT DEFAULT NULL");
        addMissingOfflineColumn("high_scores", "blob", "BLOB DEFAULT NULL");
    }
    runOfflineStatement(kHighScoreServicePrivateCreateTable);
    runOfflineStatement(kHighScoreServicePrivateCreateIndex);
    // Recorded once the columns and the table have been dealt with, so that the next start finds
    // the current version and skips the migration.
    GWOfflineService::setTableVersion("high_scores", kTableVersion);
    runOfflineStatement(kCreateUploads);
    runOfflineStatement(kCreatePosts);

    // The sort orders given here only get the statements prepared; they are built again with the
    // board's own order before each use.
    buildSetHighScoreQuery(true);
    buildScoreToKeepQuery(true);
    buildDeleteScoresQuery(true);
    buildGetHighScoresQuery(true, kMaxScoresPerBoard);
    sPendingHighScoresQuery.reset(db,
        "SELECT leaderboard_id, score, display_text, custom_data, blob FROM high_scores "
        "WHERE user_id = :user_id AND server_sync_at IS NULL");
    // Already settled rows are left out, so they keep the date they were settled at.
    sMakeOnlyOneSynchQuery.reset(db,
        "UPDATE high_scores SET server_sync_at = :server_sync_at WHERE user_id = :user_id AND "
        "leaderboard_id = :leaderboard_id AND score != :score AND server_sync_at IS NULL");
    sChangeNullUserQuery.reset(db, "UPDATE high_scores SET user_id = :user_id WHERE user_id IS NULL or user_id = 0");
    sNullUserLeaderboardsQuery.reset(db,
        "SELECT DISTINCT(leaderboard_id) FROM high_scores WHERE user_id IS NULL or user_id = 0");
    sAddUploadQuery.reset(db,
        "REPLACE INTO high_score_uploads (high_score_id, user_id, blob) VALUES (:high_score_id, :user_id, :blob)");
    sStoredBlobQuery.reset(db,
        "SELECT blob FROM high_scores WHERE user_id = :user_id AND leaderboard_id = :leaderboard_id AND score = :score");
    sRemoveUploadQuery.reset(db, "DELETE FROM high_score_uploads WHERE high_score_id = :high_score_id");
    sPendingUploadsQuery.reset(db,
        "SELECT high_score_id, blob FROM high_score_uploads WHERE user_id = :user_id ORDER BY high_score_id");
    sRowSyncQuery.reset(db,
        "SELECT server_sync_at FROM high_scores WHERE user_id = :user_id AND leaderboard_id = :leaderboard_id AND "
        "score = :score");
    sPostKeyQuery.reset(db,
        "SELECT post_key FROM high_score_posts WHERE user_id = :user_id AND leaderboard_id = :leaderboard_id AND "
        "score = :score");
    // OR IGNORE keeps a key that is already stored: a waiting score must not change its key
    // between two sendings.
    sAddPostKeyQuery.reset(db,
        "INSERT OR IGNORE INTO high_score_posts (user_id, leaderboard_id, score, post_key) "
        "VALUES (:user_id, :leaderboard_id, :score, :post_key)");
    sDropPostKeyQuery.reset(db,
        "DELETE FROM high_score_posts WHERE user_id = :user_id AND leaderboard_id = :leaderboard_id AND score = :score");
    // Deletes keys that no longer have a waiting row, whether the row was settled or is gone. With
    // keys for 100 and 150 and only 150 still waiting, the key of 100 goes.
    sDropSettledPostKeysQuery.reset(db,
        "DELETE FROM high_score_posts WHERE user_id = :user_id AND NOT EXISTS (SELECT 1 FROM high_scores AS h "
        "WHERE h.user_id = high_score_posts.user_id AND h.leaderboard_id = high_score_posts.leaderboard_id AND "
        "h.score = high_score_posts.score AND h.server_sync_at IS NULL)");
}

// SQLite does not fully close a connection while prepared statements remain on it, so these are
// finalized at once. A statement added to this file has to be added to this list too.
void GWHighScoreServicePrivate::teardownOfflineSupport() {
    for (GWSqlQuery* query : {&sSetHighScoreQuery, &sScoreToKeepQuery, &sDeleteScoresQuery, &sGetHighScoresQuery,
                              &sPendingHighScoresQuery, &sMakeOnlyOneSynchQuery, &sChangeNullUserQuery,
                              &sNullUserLeaderboardsQuery, &sAddUploadQuery, &sRemoveUploadQuery, &sPendingUploadsQuery,
                              &sStoredBlobQuery, &sRowSyncQuery, &sPostKeyQuery, &sAddPostKeyQuery, &sDropPostKeyQuery,
                              &sDropSettledPostKeysQuery})
        query->destroyQueryNow();
}

void GWHighScoreServicePrivate::buildSetHighScoreQuery(bool overrideExisting) {
    // REPLACE removes the old row and inserts a new one, so every column is overwritten: writing
    // without an attachment clears a stored one. INSERT OR IGNORE leaves an existing row as it is.
    std::string sql = overrideExisting ? "REPLACE " : "INSERT OR IGNORE ";
    sql += "INTO high_scores (user_id, leaderboard_id, score, display_text, custom_data, blob, server_sync_at) "
           "VALUES(:user_id, :leaderboard_id, :score, :display_text, :custom_data, :blob, :server_sync_at)";
    sSetHighScoreQuery.reset(GWOfflineService::database(), sql.c_str());
}

// Finds both ends of the ten best scores: keep_score is the worst of them, the limit for pruning,
// and high_score the best. With the scores 10, 20 and so on to 120 on a descending board, the ten
// best run from 120 to 30, giving keep_score 30 and high_score 120. With fewer than ten rows
// keep_score is the worst row, and nothing lies beyond it.
void GWHighScoreServicePrivate::buildScoreToKeepQuery(bool descending) {
    std::string sql = "SELECT ";
    sql += descending ? "min" : "max";
    sql += "(x.score) AS keep_score, ";
    sql += descending ? "max" : "min";
    sql += "(x.score) AS high_score FROM (SELECT score FROM high_scores WHERE user_id = :user_id AND "
           "leaderboard_id = :leaderboard_id ORDER BY score ";
    sql += descending ? "DESC" : "ASC";
    sql += " LIMIT 10) AS x";
    sScoreToKeepQuery.reset(GWOfflineService::database(), sql.c_str());
}

void GWHighScoreServicePrivate::buildDeleteScoresQuery(bool descending) {
    // Rows still waiting for the server are kept until they are sent; they are pruned once settled.
    // Pruned while waiting, a score played offline that falls outside the ten kept would be deleted
    // before it ever reached the server: the player's score would be lost.
    std::string sql = "DELETE FROM high_scores WHERE user_id = :user_id AND leaderboard_id = :leaderboard_id AND "
                      "server_sync_at IS NOT NULL AND score ";
    // The comparison is strict, so the tenth score itself stays.
    sql += descending ? "<" : ">";
    sql += " :score";
    sDeleteScoresQuery.reset(GWOfflineService::database(), sql.c_str());
}

// The sort direction is part of the SQL text and cannot be a bound parameter, which is why the
// statement is prepared again for each read.
void GWHighScoreServicePrivate::buildGetHighScoresQuery(bool descending, int limit) {
    std::string sql = "SELECT * FROM high_scores WHERE leaderboard_id = :leaderboard_id AND user_id = :user_id ORDER BY score ";
    sql += descending ? "DESC" : "ASC";
    sql += " LIMIT " + std::to_string(limit);
    sGetHighScoresQuery.reset(GWOfflineService::database(), sql.c_str());
}

// Writes one score and brings the board's other rows in line with it. The answer says whether the
// write completed, while `shouldSubmit`, which may be null, says whether the server should get the
// score. The two are independent: for a board without details nothing is written and the answer is
// false, yet the score is to be submitted.
bool GWHighScoreServicePrivate::localSetHighScore(long long score, const std::string& leaderboardId,
                                                  const std::string& userId, const GWLocalScoreOptions& options,
                                                  bool* shouldSubmit) {
    const GWNullableString& displayText = options.displayText;
    const GWNullableString& customData = options.customData;
    const std::optional<std::string>& blob = options.blob;
    const std::optional<long long>& serverDate = options.serverDate;
    const bool addToExisting = options.addToExisting;
    const std::optional<GWLocalLeaderboardDetails> board = sEnvironment->getLeaderboardDetails(leaderboardId);
    if (!board || (board->isAggregate && !addToExisting)) {
        // The server knows the board better than we do; aggregates are fed only from their children.
        if (shouldSubmit) *shouldSubmit = true;
        return false;
    }
    const bool descending = board->descendingSortOrder;
    const long long lastSync = sEnvironment->getLastSyncDateUnixForUserId(userId);

    // The best score must be read before the new row is written; afterwards a new best would be
    // compared with itself and never count as better.
    long long previous = 0;
    const bool hasPrevious = getPreviousHighScoreLocal(&previous, leaderboardId);
    // For an aggregate the incoming value is a change, not a total: 30 arriving at a stored best
    // of 500 is written as 530.
    if (addToExisting && hasPrevious) score = saturatingAdd(score, previous);

    bool submit = true;
    if (!board->allowPostingLowerScores && hasPrevious) {
        // With a best of 100 on a descending board, 120 is submitted and 90 is not. Another 100 is
        // submitted only if it brings an attachment. The first score of a board, and each score of
        // a board that allows lower ones, keeps `submit` true.
        const bool better = descending ? score > previous : score < previous;
        submit = better || (score == previous && blob.has_value());
    }

    // The key of a post stays while its row waits for the server, so that each sending of it carries
    // the same key; a row that starts waiting anew (a new post) gets a new key, dropped before the row
    // is written, and a row that the write settles loses its key after it is written. A process ended
    // between the two writes thus never sends a waiting row under a key other than the one it was
    // sent with before.
    bool existed = false;
    bool wasPending = false;
    // The row's state has to be looked up before the write below replaces its server_sync_at.
    bindRow(sRowSyncQuery, userId, leaderboardId, score);
    if (sRowSyncQuery.execute()) {
        existed = true;
        wasPending = !sRowSyncQuery.getText("server_sync_at");
    }
    sRowSyncQuery.resetQuery();
    const bool pending = !serverDate && submit;
    // When an existing row is not to be overridden, the insert below is ignored; its state stays
    // as it was, so its post key must stay too.
    const bool rowChanges = options.overrideExisting || !existed;
    if (rowChanges && pending && !wasPending) dropPostKey(userId, leaderboardId, score);

    buildSetHighScoreQuery(options.overrideExisting);
    sSetHighScoreQuery.bind("user_id", userId);
    sSetHighScoreQuery.bind("leaderboard_id", leaderboardId);
    sSetHighScoreQuery.bind("score", score);
    sSetHighScoreQuery.bind("display_text", displayText);
    sSetHighScoreQuery.bind("custom_data", customData);
    // Three cases: a score the server has dated is settled at that date, one not worth sending is
    // settled now so that it never waits, and the rest get NULL and wait.
    if (serverDate) sSetHighScoreQuery.bind("server_sync_at", *serverDate);
    else if (!submit) sSetHighScoreQuery.bind("server_sync_at", sEnvironment->nowUnix());
    else sSetHighScoreQuery.bindNull("server_sync_at");
    if (blob) sSetHighScoreQuery.bind("blob", blob->data(), static_cast<unsigned int>(blob->size()));
    else sSetHighScoreQuery.bindNull("blob");
    sSetHighScoreQuery.execute();
    // Taken right after the write, before the reset and before the pruning statements run. An
    // insert ignored because the row exists still counts as completed.
    const bool written = sSetHighScoreQuery.isPrepared() && sSetHighScoreQuery.getLastStepResult() == 0;
    sSetHighScoreQuery.resetQuery();
    if (written && rowChanges && !pending) dropPostKey(userId, leaderboardId, score);

    // The one row that may go on waiting. On a board that allows lower scores it stays the score
    // just posted; on other boards it becomes the best stored score further down.
    long long pendingScore = score;
    buildScoreToKeepQuery(descending);
    sScoreToKeepQuery.bind("user_id", userId);
    sScoreToKeepQuery.bind("leaderboard_id", leaderboardId);
    // An aggregate over no rows still yields one row, of NULLs: nothing to prune then.
    if (sScoreToKeepQuery.execute() && sScoreToKeepQuery.getText("keep_score")) {
        // Both values are read before the reset, because the row is gone after it. If keepScore is
        // 30 on a descending board, settled rows of 20 and 10 are deleted, while a waiting 20
        // stays.
        const long long keepScore = sScoreToKeepQuery.getInt64("keep_score");
        const long long highScore = sScoreToKeepQuery.getInt64("high_score");
        sScoreToKeepQuery.resetQuery();
        buildDeleteScoresQuery(descending);
        sDeleteScoresQuery.bind("user_id", userId);
        sDeleteScoresQuery.bind("leaderboard_id", leaderboardId);
        sDeleteScoresQuery.bind("score", keepScore);
        sDeleteScoresQuery.execute();
        sDeleteScoresQuery.resetQuery();
        if (!board->allowPostingLowerScores) pendingScore = highScore;
    }
    sScoreToKeepQuery.resetQuery();

    // At most one row of a board waits for the server: the best on a keep-best board, the newest on a
    // board that allows lower scores.
    if (!board->allowPostingLowerScores || !serverDate) makeOnlyOneSynch(userId, leaderboardId, pendingScore, lastSync);

    // The depth limit bounds how far a change climbs: the posted score runs at depth 0, its
    // parents at 1, and a call at depth 8 writes its own row but feeds no further parents. The
    // recursion comes after this call has finished with the shared statements, since each nested
    // call binds and rebuilds them.
    if (sAggregateDepth < kMaxAggregateDepth) {
        // Parents receive the change, not the score: 530 after a best of 500 passes on 30, and a
        // first score passes on its full value because `previous` is still 0. For an aggregate
        // this yields the change it was itself given, unless a limit was hit.
        const long long delta = saturatingSub(score, previous);
        ++sAggregateDepth;
        // Aggregate rows are written with a server date, so they are settled from the start and do
        // not join the scores waiting to be sent.
        for (const std::string& parent : sEnvironment->getAggregateParents(leaderboardId))
            localSetHighScore(delta, parent, userId, {.serverDate = sEnvironment->nowUnix(), .addToExisting = true});
        --sAggregateDepth;
    }

    if (shouldSubmit) *shouldSubmit = submit;
    return written;
}

// Answers the best stored score in the board's order, not the most recent one. It reads the
// environment's local user, or "0" without one, and leaves `*score` untouched when there is no
// row.
bool GWHighScoreServicePrivate::getPreviousHighScoreLocal(long long* score, const std::string& leaderboardId) {
    const std::optional<GWLocalLeaderboardDetails> board = sEnvironment->getLeaderboardDetails(leaderboardId);
    const std::string userId = sEnvironment->localUserId().value_or("0");
    const std::vector<GWLocalHighScore> rows = readScores(leaderboardId, userId, board && board->descendingSortOrder, 1);
    if (rows.empty()) return false;
    if (score) *score = rows.front().score;
    return true;
}

// Unlike getHighScoresLocal it takes the user and the sort order from the caller, so it needs
// neither a logged-in player nor the board's details.
std::optional<GWLocalHighScore> GWHighScoreServicePrivate::getHighScoreForUser(const std::string& userId,
                                                                              const std::string& leaderboardId,
                                                                              bool descendingSortOrder) {
    std::vector<GWLocalHighScore> rows = readScores(leaderboardId, userId, descendingSortOrder, 1);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<GWLocalHighScore> GWHighScoreServicePrivate::getHighScoresLocal(const std::string& leaderboardId) {
    const std::optional<GWLocalLeaderboardDetails> board = sEnvironment->getLeaderboardDetails(leaderboardId);
    const std::string userId = sEnvironment->localUserId().value_or("0");
    return readScores(leaderboardId, userId, board && board->descendingSortOrder, kMaxScoresPerBoard);
}

// Rows come without a place (rank 0), as they span several boards and are not sorted.
std::vector<GWLocalHighScore> GWHighScoreServicePrivate::getPendingHighScores(const std::string& userId) {
    std::vector<GWLocalHighScore> rows;
    sPendingHighScoresQuery.bind("user_id", userId);
    while (sPendingHighScoresQuery.execute()) {
        GWLocalHighScore row = rowFrom(sPendingHighScoresQuery, 0);
        // The statement does not select user_id, so the id is filled in from the argument.
        row.userId = userId;
        rows.push_back(std::move(row));
    }
    sPendingHighScoresQuery.resetQuery();
    return rows;
}

// Settles every waiting row of the board except `keptScore`. With 100, 120 and 150 waiting and 150
// kept, 100 and 120 get `syncAt`; they stay in the table but are no longer sent. If the kept score
// is already settled, nothing is left waiting.
void GWHighScoreServicePrivate::makeOnlyOneSynch(const std::string& userId, const std::string& leaderboardId,
                                                 long long keptScore, long long syncAt) {
    sMakeOnlyOneSynchQuery.bind("server_sync_at", syncAt);
    sMakeOnlyOneSynchQuery.bind("user_id", userId);
    sMakeOnlyOneSynchQuery.bind("leaderboard_id", leaderboardId);
    sMakeOnlyOneSynchQuery.bind("score", keptScore);
    sMakeOnlyOneSynchQuery.execute();
    sMakeOnlyOneSynchQuery.resetQuery();
}

// Does nothing on a board that allows lower scores, where the best row has no special claim to be
// sent. The best is sought among settled rows too: with 200 settled and 150 waiting on a
// descending board, 150 is settled as well, since the server already has a better score.
void GWHighScoreServicePrivate::keepOnlyBestPending(const std::string& userId, const std::string& leaderboardId) {
    const std::optional<GWLocalLeaderboardDetails> board = sEnvironment->getLeaderboardDetails(leaderboardId);
    if (board && board->allowPostingLowerScores) return;
    const std::vector<GWLocalHighScore> best = readScores(leaderboardId, userId, board && board->descendingSortOrder, 1);
    if (best.empty()) return;
    makeOnlyOneSynch(userId, leaderboardId, best.front().score, sEnvironment->getLastSyncDateUnixForUserId(userId));
}

// The boards are collected before the update, because afterwards no row matches the condition they
// are found by. The caller gets them to know which boards gained rows.
std::vector<std::string> GWHighScoreServicePrivate::claimNullUserScores(const std::string& userId) {
    std::vector<std::string> boards;
    while (sNullUserLeaderboardsQuery.execute())
        boards.push_back(std::to_string(sNullUserLeaderboardsQuery.getInt64("leaderboard_id")));
    sNullUserLeaderboardsQuery.resetQuery();
    sChangeNullUserQuery.bind("user_id", userId);
    sChangeNullUserQuery.execute();
    sChangeNullUserQuery.resetQuery();
    return boards;
}

// Settles the score and records its upload in one transaction, so neither exists without the
// other: a settled score without a record would never have its attachment uploaded. Any failure,
// including a board localSetHighScore refuses, rolls both back and answers false. SQLite does not
// nest transactions, so a call made inside another one fails at BEGIN without writing.
bool GWHighScoreServicePrivate::settleWithPendingUpload(long long score, const std::string& leaderboardId,
                                                        const std::string& userId, const GWNullableString& displayText,
                                                        const GWNullableString& customData, const std::string& blob,
                                                        long long serverDate, const std::string& highScoreId) {
    if (!runChecked("BEGIN TRANSACTION")) return false;
    bool ok = localSetHighScore(score, leaderboardId, userId,
                                {.displayText = displayText, .customData = customData, .blob = blob, .serverDate = serverDate});
    if (ok) {
        sAddUploadQuery.bind("high_score_id", highScoreId);
        sAddUploadQuery.bind("user_id", userId);
        sAddUploadQuery.bind("blob", blob.data(), static_cast<unsigned int>(blob.size()));
        ok = stepChecked(sAddUploadQuery);
    }
    if (ok && runChecked("COMMIT")) return true;
    runOfflineStatement("ROLLBACK");
    return false;
}

void GWHighScoreServicePrivate::removePendingUpload(const std::string& highScoreId) {
    sRemoveUploadQuery.bind("high_score_id", highScoreId);
    stepChecked(sRemoveUploadQuery);
}

// Answers nullopt both when there is no such row and when the row has no attachment. Since a
// REPLACE clears the blob column, this is the way to fetch the bytes that a rewrite of the row
// should keep.
std::optional<std::string> GWHighScoreServicePrivate::storedBlob(const std::string& userId,
                                                                 const std::string& leaderboardId, long long score) {
    std::optional<std::string> blob;
    sStoredBlobQuery.bind("user_id", userId);
    sStoredBlobQuery.bind("leaderboard_id", leaderboardId);
    sStoredBlobQuery.bind("score", score);
    if (sStoredBlobQuery.execute()) {
        const void* bytes = nullptr;
        unsigned int size = 0;
        sStoredBlobQuery.getBlob("blob", bytes, size);
        if (bytes) blob = std::string(static_cast<const char*>(bytes), size);
    }
    sStoredBlobQuery.resetQuery();
    return blob;
}

// Answers the stored key of a score, creating one when there is none. The first pass looks it up
// and inserts a new key if needed; the second reads back what the table holds. The key handed out
// is thus the stored one, which a later sending will find again. Nullopt means the key could not
// be stored or read.
std::optional<std::string> GWHighScoreServicePrivate::postKeyFor(const std::string& userId,
                                                                 const std::string& leaderboardId, long long score) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bindRow(sPostKeyQuery, userId, leaderboardId, score);
        std::optional<std::string> key;
        if (sPostKeyQuery.execute()) key = textColumn(sPostKeyQuery, "post_key");
        sPostKeyQuery.resetQuery();
        if (key || attempt > 0) return key;
        bindRow(sAddPostKeyQuery, userId, leaderboardId, score);
        sAddPostKeyQuery.bind("post_key", makeUuidString());
        if (!stepChecked(sAddPostKeyQuery)) return std::nullopt;
    }
    return std::nullopt;
}

// A score without a key is no error: the delete then matches nothing. The next postKeyFor for this
// score makes a new key.
void GWHighScoreServicePrivate::dropPostKey(const std::string& userId, const std::string& leaderboardId,
                                            long long score) {
    bindRow(sDropPostKeyQuery, userId, leaderboardId, score);
    stepChecked(sDropPostKeyQuery);
}

// Catches the keys that localSetHighScore does not drop itself: makeOnlyOneSynch settles other
// rows of a board without touching their keys.
void GWHighScoreServicePrivate::dropSettledPostKeys(const std::string& userId) {
    sDropSettledPostKeysQuery.bind("user_id", userId);
    stepChecked(sDropSettledPostKeysQuery);
}

// Lists the recorded uploads of a user in the order of their score ids. The bytes are copied out,
// so the list stays valid after the statement is reset and while records are being removed.
std::vector<GWPendingBlobUpload> GWHighScoreServicePrivate::getPendingUploads(const std::string& userId) {
    std::vector<GWPendingBlobUpload> uploads;
    sPendingUploadsQuery.bind("user_id", userId);
    while (sPendingUploadsQuery.execute()) {
        GWPendingBlobUpload upload;
        upload.highScoreId = std::to_string(sPendingUploadsQuery.getInt64("high_score_id"));
        const void* bytes = nullptr;
        unsigned int size = 0;
        sPendingUploadsQuery.getBlob("blob", bytes, size);
        if (bytes) upload.blob.assign(static_cast<const char*>(bytes), size);
        uploads.push_back(std::move(upload));
    }
    sPendingUploadsQuery.resetQuery();
    return uploads;
}

}  // namespace gw
