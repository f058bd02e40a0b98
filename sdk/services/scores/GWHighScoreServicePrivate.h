#pragma once
// The local table of high scores, `high_scores` in the offline database: every score the game posts is
// written here first. The table decides whether a score is worth sending, keeps the ten best scores
// per player and board, remembers which rows still wait for the server and feeds aggregate boards.
// Main thread only: the statements are process-wide and unlocked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWSqlQuery;

// What the table needs to know of a leaderboard.
struct GWLocalLeaderboardDetails {
    bool descendingSortOrder = true;      // higher scores rank first
    bool allowPostingLowerScores = false;
    bool isAggregate = false;
};

// What the table needs of the facade and the leaderboard service. The SDK sets one object that
// forwards to `Gameweave` (local user) and `GWLeaderboardService` (definitions, sync dates, aggregates).
class GWHighScoreEnvironment {
public:
    virtual ~GWHighScoreEnvironment() = default;
    // The logged-in player's user id, or nil before any login.
    virtual GWNullableString localUserId() { return std::nullopt; }
    // The board's local definition; nil when the local leaderboards table does not know it.
    virtual std::optional<GWLocalLeaderboardDetails> getLeaderboardDetails(const std::string& leaderboardId) {
        (void)leaderboardId;
        return std::nullopt;
    }
    // Seconds since 1970 of the last leaderboard sync of `userId`; 0 when there has been none.
    virtual long long getLastSyncDateUnixForUserId(const std::string& userId) {
        (void)userId;
        return 0;
    }
    // The ids of the active aggregate boards fed by `leaderboardId`.
    virtual std::vector<std::string> getAggregateParents(const std::string& leaderboardId) {
        (void)leaderboardId;
        return {};
    }
    // The current time in seconds since 1970.
    virtual long long nowUnix();
};

// One stored row as the local reads answer it; NULL columns read as nil.
struct GWLocalHighScore {
    std::string userId;  // "0" for scores stored before any login
    std::string leaderboardId;
    long long score = 0;
    GWNullableString displayText;
    GWNullableString customData;
    std::optional<long long> serverSyncAt;  // nil while pending
    std::optional<std::string> blob{};      // bytes
    int rank = 0;
};

// An attachment the server took the score of but the storage has not received yet.
struct GWPendingBlobUpload {
    std::string highScoreId;  // the server's id of the score
    std::string blob;         // bytes
};

// How localSetHighScore writes a row. `{}` writes the score alone, pending, replacing an equal row.
struct GWLocalScoreOptions {
    GWNullableString displayText{};         // nil for none
    GWNullableString customData{};          // nil for none
    std::optional<std::string> blob{};      // the attachment's bytes; none for no attachment
    std::optional<long long> serverDate{};  // when the server took it (seconds since 1970); none: pending
    bool addToExisting = false;             // add to the player's best instead of replacing it (aggregates)
    bool overrideExisting = true;           // an equal row is replaced rather than kept
};

class GWHighScoreServicePrivate {
public:
    static constexpr int kTableVersion = 3;
    static constexpr int kMaxScoresPerBoard = 10;

    // Null restores the default (no local user, no known boards).
    static void setEnvironment(GWHighScoreEnvironment* environment);
    // The environment in use (the default one when none was set).
    static GWHighScoreEnvironment& environment();

    // Creates or migrates `high_scores` and prepares the statements; `recreate` drops the table first.
    static void setupOfflineSupport(bool recreate);
    // Finalizes the statements (the service's destruction).
    static void teardownOfflineSupport();

    // Writes the score to the local table. True when the row write completed without an error.
    // `shouldSubmit`, when given, receives whether the score should go to the server now.
    static bool localSetHighScore(long long score, const std::string& leaderboardId, const std::string& userId,
                                  const GWLocalScoreOptions& options = {}, bool* shouldSubmit = nullptr);

    static void buildSetHighScoreQuery(bool overrideExisting);
    static void buildScoreToKeepQuery(bool descending);
    static void buildDeleteScoresQuery(bool descending);
    static void buildGetHighScoresQuery(bool descending, int limit);

    // The local user's best score on the board by its sort order (an unknown board counts as
    // ascending); false when there is none.
    static bool getPreviousHighScoreLocal(long long* score, const std::string& leaderboardId);
    // The user's best row with rank 1, or nil.
    static std::optional<GWLocalHighScore> getHighScoreForUser(const std::string& userId,
                                                               const std::string& leaderboardId,
                                                               bool descendingSortOrder);
    // Up to ten scores of the local user on the board, best first, ranked 1, 2, ...
    static std::vector<GWLocalHighScore> getHighScoresLocal(const std::string& leaderboardId);

    // The pending rows of `userId` (server_sync_at NULL), for the sender.
    static std::vector<GWLocalHighScore> getPendingHighScores(const std::string& userId);
    // Gives the scores stored before any login to `userId`; answers the boards they were on.
    static std::vector<std::string> claimNullUserScores(const std::string& userId);
    // On a board that `userId` has just been given scores of: every pending row of his but his best is
    // marked synced at his last sync time. A board that allows lower scores keeps them all pending:
    // there each one is a score of its own for the server, and the table cannot tell the newest apart.
    static void keepOnlyBestPending(const std::string& userId, const std::string& leaderboardId);
    // Marks every pending row of `userId` on `leaderboardId` but the one of `keptScore` synced at `syncAt`.
    static void makeOnlyOneSynch(const std::string& userId, const std::string& leaderboardId, long long keptScore,
                                 long long syncAt);

    // Attachments still to be uploaded (`high_score_uploads`, one row per server score id): recorded
    // in the same transaction that settles their score, so a score is never sent again for its
    // attachment's sake and no attachment is forgotten when the process ends before its upload.
    // `settleWithPendingUpload` writes the settled row (with its blob) and the upload together; false
    // when either write failed (then neither is kept).
    static bool settleWithPendingUpload(long long score, const std::string& leaderboardId, const std::string& userId,
                                        const GWNullableString& displayText, const GWNullableString& customData,
                                        const std::string& blob, long long serverDate, const std::string& highScoreId);
    static void removePendingUpload(const std::string& highScoreId);
    // The attachment stored with the row of that user, board and score; nil when none.
    static std::optional<std::string> storedBlob(const std::string& userId, const std::string& leaderboardId,
                                                 long long score);
    static std::vector<GWPendingBlobUpload> getPendingUploads(const std::string& userId);

    // Post keys (`high_score_posts`, one per user, board and score): the key a score is sent with, kept
    // while its row waits for the server, so that a post sent again after a lost reply or a killed
    // process carries the key of the first sending and the server stores the score once. A row that
    // starts waiting anew gets a new key. `postKeyFor` answers the key, making and storing one first
    // when there is none; nil when it cannot be stored (the score then goes without one).
    static std::optional<std::string> postKeyFor(const std::string& userId, const std::string& leaderboardId,
                                                 long long score);
    static void dropPostKey(const std::string& userId, const std::string& leaderboardId, long long score);
    // Forgets the keys of the user's rows that no longer wait for the server.
    static void dropSettledPostKeys(const std::string& userId);

private:
    // Gives rows stored before any login (user 0 or NULL) a player.
    static GWSqlQuery sChangeNullUserQuery;
};

}  // namespace gw
