/*
 * Stores leaderboards, scores and the keys of answered posts in the server database, and writes
 * boards and scores as XML. Rows become records by column position, so the two column lists and
 * the functions reading them must agree. Ranks are not stored: they are worked out when scores are
 * read, by counting better scores on the board or, in ranking, by position among the scores kept.
 * post does not look at post keys itself; a caller that wants to recognise a repeated post asks
 * postedScoreId before it and calls rememberPost after it.
 */
#include "server/gameweave/ScoreStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {

namespace {
// recordFrom reads these by index, from id at 0 to longitude at 9; a column added or moved here
// must be moved there too.
constexpr const char* kScoreColumns =
    "id, leaderboard_id, user_id, score, display_text, custom_data, created_at, blob_key, latitude, longitude";

// A missing column or a NULL gives nothing rather than 0, because 0 is a valid coordinate.
std::optional<double> numberAt(const ServerDatabase::Row& row, size_t index) {
    if (index >= row.size() || !row[index]) return std::nullopt;
    return std::strtod(row[index]->c_str(), nullptr);
}

// Seventeen significant digits are enough for any finite double to read back as the same value;
// 0.1 becomes "0.10000000000000001".
std::string scoreStoreExactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Equal scores are not better in either order, so in bestOfPlayer a tie leaves the score found
// first in place.
bool isBetter(const LeaderboardRecord& board, int64_t a, int64_t b) { return board.descending ? a > b : a < b; }

LeaderboardRecord boardFrom(const ServerDatabase::Row& row) {
    LeaderboardRecord board;
    board.id = ServerDatabase::integerAt(row, 0);
    board.name = ServerDatabase::textAt(row, 1);
    board.descending = ServerDatabase::integerAt(row, 2) != 0;
    board.allowPostingLowerScores = ServerDatabase::integerAt(row, 3) != 0;
    board.isAggregate = ServerDatabase::integerAt(row, 4) != 0;
    board.active = ServerDatabase::integerAt(row, 5) != 0;
    board.visible = ServerDatabase::integerAt(row, 6) != 0;
    board.startVersion = ServerDatabase::textAt(row, 7);
    board.endVersion = ServerDatabase::textAt(row, 8);
    return board;
}
// The order serves twice: boardFrom reads by it, and defineLeaderboard binds its values in it.
constexpr const char* kBoardColumns =
    "id, name, descending, allow_lower, is_aggregate, active, visible, start_version, end_version";
}  // namespace

ScoreStore::ScoreStore(ServerDatabase& database, std::function<int64_t()> now)
    : mDatabase(database), mNow(std::move(now)) {}

int64_t ScoreStore::defineLeaderboard(LeaderboardRecord board) {
    // A board without an id gets the next free one.
    ServerDatabase::Value id = nullptr;
    if (board.id != 0) id = board.id;
    // Replacing writes the whole row, so a caller changing one setting of an existing board must
    // pass all the others as well.
    return mDatabase.execute(std::string("INSERT OR REPLACE INTO leaderboards (") + kBoardColumns +
                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {id, board.name, int64_t(board.descending), int64_t(board.allowPostingLowerScores),
                              int64_t(board.isAggregate), int64_t(board.active), int64_t(board.visible),
                              board.startVersion, board.endVersion});
}

std::optional<LeaderboardRecord> ScoreStore::leaderboard(int64_t id) const {
    auto row = mDatabase.queryRow(std::string("SELECT ") + kBoardColumns + " FROM leaderboards WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return boardFrom(*row);
}

std::vector<LeaderboardRecord> ScoreStore::leaderboards() const {
    std::vector<LeaderboardRecord> boards;
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kBoardColumns + " FROM leaderboards ORDER BY id"))
        boards.push_back(boardFrom(row));
    return boards;
}

// Leaves rank at 0 and isNew at false; the callers fill them in, since a rank needs the board's
// order. The row must hold at least the first six columns.
ScoreRecord ScoreStore::recordFrom(const ServerDatabase::Row& row) const {
    ScoreRecord score;
    score.id = ServerDatabase::integerAt(row, 0);
    score.leaderboardId = ServerDatabase::integerAt(row, 1);
    score.userId = ServerDatabase::integerAt(row, 2);
    score.score = ServerDatabase::integerAt(row, 3);
    // Taken as optionals, so that a NULL text stays distinct from an empty one.
    score.displayText = row[4];
    score.customData = row[5];
    score.createdAt = ServerDatabase::integerAt(row, 6);
    score.blobKey = row.size() > 7 ? row[7] : std::nullopt;
    score.latitude = numberAt(row, 8);
    score.longitude = numberAt(row, 9);
    return score;
}

// On a descending board with 900, 700, 700 and 500, one score beats 700, giving rank 2 to both,
// and three beat 500, giving rank 4. The comparison is strict, so a stored score does not count
// itself.
int64_t ScoreStore::rankOf(const LeaderboardRecord& board, int64_t score) const {
    std::string better = board.descending ? "score > ?" : "score < ?";
    auto row = mDatabase.queryRow("SELECT COUNT(*) FROM high_scores WHERE leaderboard_id = ? AND " + better,
                                  {board.id, score});
    return 1 + (row ? ServerDatabase::integerAt(*row, 0) : 0);
}

// Looks up the board, settles the contest with a kept score if the board keeps one per player,
// then inserts the new score and reads it back for the answer.
std::optional<ScoreRecord> ScoreStore::post(int64_t userId, int64_t leaderboardId, int64_t score,
                                            const std::optional<std::string>& displayText,
                                            const std::optional<std::string>& customData) {
    std::optional<LeaderboardRecord> board = leaderboard(leaderboardId);
    if (!board) return std::nullopt;
    // An absent text is stored as NULL, an empty one as "".
    auto text = [](const std::optional<std::string>& v) -> ServerDatabase::Value {
        if (v) return *v;
        return nullptr;
    };
    if (!board->allowPostingLowerScores) {
        auto best = mDatabase.queryRow(std::string("SELECT ") + kScoreColumns +
                                           " FROM high_scores WHERE leaderboard_id = ? AND user_id = ?",
                                       {leaderboardId, userId});
        if (best) {
            ScoreRecord kept = recordFrom(*best);
            // Strict, so an equal score does not replace the kept one. With 500 kept on a
            // descending board, posting 400 or 500 answers the old record with isNew false; 600
            // goes on to the insert.
            bool better = board->descending ? score > kept.score : score < kept.score;
            if (!better) {
                kept.rank = rankOf(*board, kept.score);
                return kept;
            }
            // The beaten row must go before the insert: left in place, it would give the player
            // two entries and push down the ranks of lower scores. Its attachment key and location
            // go with it.
            mDatabase.execute("DELETE FROM high_scores WHERE id = ?", {kept.id});
        }
    }
    // No attachment key or coordinates are given here; attachBlob and setLocation add them to the
    // row by its id.
    int64_t id = mDatabase.execute(
        "INSERT INTO high_scores (leaderboard_id, user_id, score, display_text, custom_data, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {leaderboardId, userId, score, text(displayText), text(customData), mNow()});
    auto row = mDatabase.queryRow(std::string("SELECT ") + kScoreColumns + " FROM high_scores WHERE id = ?", {id});
    if (!row) return std::nullopt;
    ScoreRecord stored = recordFrom(*row);
    // Ranked after the insert, against the board as it now stands.
    stored.rank = rankOf(*board, stored.score);
    stored.isNew = true;
    return stored;
}

std::vector<ScoreRecord> ScoreStore::scores(int64_t leaderboardId) const {
    std::vector<ScoreRecord> found;
    std::optional<LeaderboardRecord> board = leaderboard(leaderboardId);
    if (!board) return found;
    // The id breaks ties, which gives equal scores a stable order. Each row's rank costs a
    // counting query of its own, unlike in ranking.
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kScoreColumns +
                                               " FROM high_scores WHERE leaderboard_id = ? ORDER BY score " +
                                               (board->descending ? "DESC" : "ASC") + ", id",
                                           {leaderboardId})) {
        ScoreRecord score = recordFrom(row);
        score.rank = rankOf(*board, score.score);
        found.push_back(score);
    }
    return found;
}

// Interval and order are left to the database, while the player filter and the ranks are applied
// to the rows as they come.
std::vector<ScoreRecord> ScoreStore::ranking(int64_t leaderboardId, const ScoreFilter& filter) const {
    std::vector<ScoreRecord> found;
    std::optional<LeaderboardRecord> board = leaderboard(leaderboardId);
    if (!board) return found;
    std::string sql = std::string("SELECT ") + kScoreColumns + " FROM high_scores WHERE leaderboard_id = ?";
    std::vector<ServerDatabase::Value> args{leaderboardId};
    // Seven days reach back 7 * 86400 = 604800 seconds from now, that moment included. Zero or a
    // negative number sets no limit.
    if (filter.intervalDays > 0) {
        sql += " AND created_at >= ?";
        args.emplace_back(mNow() - filter.intervalDays * 86400);
    }
    sql += std::string(" ORDER BY score ") + (board->descending ? "DESC" : "ASC") + ", id";
    std::set<int64_t> users;
    // A list that is present but empty lets no score through; an absent list lets everyone's
    // through.
    if (filter.userIds) users.insert(filter.userIds->begin(), filter.userIds->end());
    for (const auto& row : mDatabase.query(sql, args)) {
        ScoreRecord score = recordFrom(row);
        // Skipped before ranking, so that the scores of other players take up no ranks.
        if (filter.userIds && !users.count(score.userId)) continue;
        // Competition ranks: equal scores share the rank of the first of them.
        if (!found.empty() && found.back().score == score.score) {
            score.rank = found.back().rank;
        } else {
            // The rows come best first, so the number already kept is the number of better scores:
            // after 900, 700 and 700, a 500 gets 3 + 1 = 4. This holds only while the query sorts
            // by score.
            score.rank = static_cast<int64_t>(found.size()) + 1;
        }
        found.push_back(score);
    }
    return found;
}

// Goes through all boards, hidden and inactive ones included, and leaves out those where the
// player has no score.
std::vector<ScoreRecord> ScoreStore::bestOfPlayer(int64_t userId) const {
    std::vector<ScoreRecord> found;
    for (const LeaderboardRecord& board : leaderboards()) {
        std::optional<ScoreRecord> best;
        for (const auto& row : mDatabase.query(std::string("SELECT ") + kScoreColumns +
                                                   " FROM high_scores WHERE leaderboard_id = ? AND user_id = ?",
                                               {board.id, userId})) {
            ScoreRecord score = recordFrom(row);
            if (!best || isBetter(board, score.score, best->score)) best = score;
        }
        if (!best) continue;
        // The rank counts every score on the board, so on a board that keeps all scores one
        // player's several better scores each push others down.
        best->rank = rankOf(board, best->score);
        found.push_back(*best);
    }
    return found;
}

std::optional<ScoreRecord> ScoreStore::score(int64_t id) const {
    auto row = mDatabase.queryRow(std::string("SELECT ") + kScoreColumns + " FROM high_scores WHERE id = ?", {id});
    if (!row) return std::nullopt;
    ScoreRecord found = recordFrom(*row);
    // If the board cannot be found the score is still answered, with rank 0.
    if (std::optional<LeaderboardRecord> board = leaderboard(found.leaderboardId)) found.rank = rankOf(*board, found.score);
    return found;
}

// The key is looked up together with the player, so two players may use the same key without
// getting each other's score.
std::optional<int64_t> ScoreStore::postedScoreId(int64_t userId, const std::string& postKey) const {
    auto row = mDatabase.queryRow("SELECT score_id FROM score_posts WHERE user_id = ? AND post_key = ?", {userId, postKey});
    if (!row) return std::nullopt;
    return ServerDatabase::integerAt(*row, 0);
}

void ScoreStore::rememberPost(int64_t userId, const std::string& postKey, int64_t scoreId) {
    mDatabase.execute("INSERT OR REPLACE INTO score_posts (user_id, post_key, score_id) VALUES (?, ?, ?)",
                      {userId, postKey, scoreId});
}

// The coordinates are bound as exact text, which numberAt turns back into numbers. An unknown id
// changes no row.
void ScoreStore::setLocation(int64_t scoreId, double latitude, double longitude) {
    mDatabase.execute("UPDATE high_scores SET latitude = ?, longitude = ? WHERE id = ?",
                      {scoreStoreExactText(latitude), scoreStoreExactText(longitude), scoreId});
}

std::string ScoreStore::attachBlob(int64_t scoreId) {
    // Built from the id alone, so score 42 gets "score-42" however often this is called. Just the
    // key is recorded here; storing the data is up to the caller.
    std::string key = "score-" + std::to_string(scoreId);
    mDatabase.execute("UPDATE high_scores SET blob_key = ? WHERE id = ?", {key, scoreId});
    return key;
}

bool ScoreStore::invalidateBlob(int64_t scoreId) {
    // Asked first because the update would pass silently over an unknown id. A known score without
    // an attachment also answers true.
    if (!mDatabase.queryRow("SELECT id FROM high_scores WHERE id = ?", {scoreId})) return false;
    mDatabase.execute("UPDATE high_scores SET blob_key = NULL WHERE id = ?", {scoreId});
    return true;
}

// The player comes first and is there even when following nobody, so the list is not empty and can
// serve as ScoreFilter::userIds.
std::vector<int64_t> ScoreStore::friendsOf(int64_t userId) const {
    std::vector<int64_t> ids{userId};
    for (const auto& row : mDatabase.query("SELECT followed_id FROM follows WHERE follower_id = ? ORDER BY followed_id",
                                           {userId}))
        ids.push_back(ServerDatabase::integerAt(row, 0));
    return ids;
}

void ScoreStore::writeDefinition(XmlReplyWriter& xml, const LeaderboardRecord& board) {
    xml.open("leaderboard")
        .field("id", board.id)
        .field("name", board.name)
        .field("active", board.active ? "true" : "false")
        .field("allow_posting_lower_scores", board.allowPostingLowerScores ? "true" : "false")
        .field("descending_sort_order", board.descending ? "true" : "false")
        .field("is_aggregate", board.isAggregate ? "true" : "false")
        .field("start_version", board.startVersion)
        .field("end_version", board.endVersion)
        .field("visible", board.visible ? "true" : "false")
        .close();
}

// The score's own fields come first, then the user and whatever `nested` writes, all inside the
// element that close ends. Absent texts are written as empty fields.
void ScoreStore::writeScore(XmlReplyWriter& xml, const ScoreRecord& score, const UserRecord& user,
                            const ScoreExtras& extras) {
    xml.open(extras.element)
        .field("id", score.id)
        .field("score", score.score)
        .field("rank", score.rank)
        .field("leaderboard_id", score.leaderboardId)
        .field("display_text", score.displayText.value_or(""))
        .field("custom_data", score.customData.value_or(""))
        .field("blob_url", extras.blobUrl);
    // Written as a pair: a score with just one coordinate shows neither.
    if (score.latitude && score.longitude) xml.field("lat", scoreStoreExactText(*score.latitude)).field("lng", scoreStoreExactText(*score.longitude));
    if (extras.distance) xml.field("distance", scoreStoreExactText(*extras.distance));
    UserStore::writeUser(xml, user, extras.relation);
    // Tested first, since calling an empty std::function throws.
    if (extras.nested) extras.nested(xml);
    xml.close();
}

// The player's details are flat fields with a "user_" prefix instead of a nested element, and no
// rank is written, so the record needs none filled in.
void ScoreStore::writeAbridgedScore(XmlReplyWriter& xml, const ScoreRecord& score, const UserRecord& user) {
    xml.open("abridged_score")
        .field("id", score.id)
        .field("score", score.score)
        .field("leaderboard_id", score.leaderboardId)
        .field("display_text", score.displayText.value_or(""))
        .field("user_id", user.id)
        .field("user_name", user.name)
        .field("user_profile_picture_url", user.profilePictureUrl)
        .field("user_gamer_score", user.gamerScore)
        .close();
}

}  // namespace gw::server
