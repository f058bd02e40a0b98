#pragma once
// Leaderboards and the scores players post to them. A board that does not allow lower scores keeps
// one score per player, the best by its order; a board that allows them keeps every score. Ranks are
// competition ranks: one more than the number of better scores on the board (equal scores share a
// rank). Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"
#include "server/gameweave/UserStore.h"

namespace gw::server {

class XmlReplyWriter;

struct LeaderboardRecord {
    int64_t id = 0;
    std::string name;
    bool descending = true;  // higher scores rank first
    bool allowPostingLowerScores = false;
    bool isAggregate = false;
    bool active = true;
    bool visible = true;
    std::string startVersion = "0000.00.00";
    std::string endVersion = "9999.99.99";
};

struct ScoreRecord {
    int64_t id = 0;
    int64_t leaderboardId = 0;
    int64_t userId = 0;
    int64_t score = 0;
    std::optional<std::string> displayText;
    std::optional<std::string> customData;
    int64_t createdAt = 0;
    int64_t rank = 0;
    std::optional<std::string> blobKey;  // storage key of the attachment; none without one
    std::optional<double> latitude;      // where the score was made, when the post said
    std::optional<double> longitude;
    bool isNew = false;  // post(): this post stored it (not a better score kept from before)
};

// Which scores of a board a ranking holds.
struct ScoreFilter {
    int64_t intervalDays = 0;                      // only scores of the last so many days; 0 all time
    std::optional<std::vector<int64_t>> userIds;   // only these players' scores; none: everyone's
};

// What a "high_score" element carries beyond the stored score.
struct ScoreExtras {
    std::string blobUrl;                          // "" when the score has no attachment to announce
    std::optional<double> distance;               // from the asking player, in miles (map replies)
    std::function<void(XmlReplyWriter&)> nested;  // writes further nested elements (upload parameters)
    std::string element = "high_score";           // the element's name (a board's nested scores differ)
    std::optional<UserStore::Relation> relation;   // how the asking player and the scorer stand, when known
};

class ScoreStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    ScoreStore(ServerDatabase& database, std::function<int64_t()> now);

    // Stores a new board (its id is chosen when 0) and answers its id.
    int64_t defineLeaderboard(LeaderboardRecord board);
    std::optional<LeaderboardRecord> leaderboard(int64_t id) const;
    std::vector<LeaderboardRecord> leaderboards() const;

    // Posts a score: on a keep-best board the player's best stays (the new score replaces it only when
    // better); on a keep-all board every score is kept. Answers the player's score as now stored (the
    // new one, or the best that stayed) with its rank; nothing for an unknown board.
    std::optional<ScoreRecord> post(int64_t userId, int64_t leaderboardId, int64_t score,
                                    const std::optional<std::string>& displayText,
                                    const std::optional<std::string>& customData);
    // The board's scores, best first, with their ranks.
    std::vector<ScoreRecord> scores(int64_t leaderboardId) const;
    // The board's scores that `filter` keeps, best first (ties oldest first), ranked among themselves.
    std::vector<ScoreRecord> ranking(int64_t leaderboardId, const ScoreFilter& filter) const;
    // The player's best score on every board, with its rank on the whole board, in board order.
    std::vector<ScoreRecord> bestOfPlayer(int64_t userId) const;
    std::optional<ScoreRecord> score(int64_t id) const;
    // The score the player's post with `postKey` stored (or kept), when that post was seen before.
    std::optional<int64_t> postedScoreId(int64_t userId, const std::string& postKey) const;
    // Remembers that the player's post with `postKey` was answered with score `scoreId`.
    void rememberPost(int64_t userId, const std::string& postKey, int64_t scoreId);

    // Where the score was made.
    void setLocation(int64_t scoreId, double latitude, double longitude);
    // The storage key the score's attachment goes under ("score-<id>"), now announced with the score.
    std::string attachBlob(int64_t scoreId);
    // The storage has lost the attachment: the score stops announcing one. False for an unknown score.
    bool invalidateBlob(int64_t scoreId);

    // The player and the players they follow.
    std::vector<int64_t> friendsOf(int64_t userId) const;

    static void writeDefinition(XmlReplyWriter& xml, const LeaderboardRecord& board);
    // A "high_score" element with the player's "user" inside.
    static void writeScore(XmlReplyWriter& xml, const ScoreRecord& score, const UserRecord& user,
                           const ScoreExtras& extras = {});
    // An "abridged_score" element: the score with its player's id, name, picture and gamer score.
    static void writeAbridgedScore(XmlReplyWriter& xml, const ScoreRecord& score, const UserRecord& user);

private:
    int64_t rankOf(const LeaderboardRecord& board, int64_t score) const;
    ScoreRecord recordFrom(const ServerDatabase::Row& row) const;

    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
