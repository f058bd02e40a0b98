#pragma once
// One leaderboard as the server's leaderboard list and the local table describe it, with the
// current player's score on it and, in a comparison, another player's. Also the public object through
// which the game finds a board by id, reads the player's best local score, submits a score and
// downloads a page of scores.
//
// Reply element "leaderboard", discovery notification "gameweave_leaderboard_discovered"; the
// resource id is the board id. The public operations register their handles under the module
// "GWLeaderboard" and report to the one class-wide delegate (not retained); setting no delegate drops
// the module's handles. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWHighScore;
class GWLeaderboard;
class GWPaginatedSeriesHeader;
class GWSqlQuery;
class GWUser;

// What the game hears of a board's page download; every operation has a default that does nothing.
class GWLeaderboardDelegate {
public:
    virtual ~GWLeaderboardDelegate() = default;
    virtual void didDownloadHighScores(const std::vector<Ref<GWHighScore>>& /*scores*/, GWLeaderboard* /*board*/) {}
    virtual void didFailDownloadHighScoresGWLeaderboard(GWLeaderboard* /*board*/) {}
};

class GWLeaderboard : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "leaderboard";
    static constexpr const char* kModule = "GWLeaderboard";
    // downloadHighScoresWithFilter: the player's friends only.
    static constexpr int32_t kFilterFriends = 1;

    GWLeaderboard();
    ~GWLeaderboard() override;

    // A board from the current row of a query over `leaderboards`, with the two scores (may be null).
    static Ref<GWLeaderboard> initWithLocalSQL(const GWSqlQuery& row, GWHighScore* localUserScore,
                                               GWHighScore* comparedUserScore);

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_leaderboard_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWLeaderboardService"; }
    std::string className() const override { return "GWLeaderboard"; }
    bool canReceiveCallbacksNow() const override { return true; }

    std::string leaderboardId() const { return resourceId().value_or(""); }
    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    bool descendingScoreOrder() const { return mDescendingScoreOrder; }
    void setDescendingScoreOrder(bool descending) { mDescendingScoreOrder = descending; }
    // The current player's score on the board (retained; may be null).
    GWHighScore* currentUserScore() const { return mCurrentUserScore.get(); }
    void setCurrentUsersScore(GWHighScore* score);
    // The compared player's score (retained; may be null).
    GWHighScore* comparedUserScore() const { return mComparedUserScore.get(); }
    void setComparedToUsersScore(GWHighScore* score);
    // The filter of the last downloadHighScoresWithFilter.
    int32_t filter() const { return mFilter; }
    // A compared score is held.
    bool isComparison() const { return mComparedUserScore.get() != nullptr; }
    // The compared score's player, or null.
    GWUser* comparedToUser() const;

    // Up to ten local scores of the local player on this board, best first.
    std::vector<Ref<GWHighScore>> locallySubmittedScores() const;
    // The local player's best local score on this board, or null.
    Ref<GWHighScore> highScoreForCurrentUser() const;
    // Submits `score`'s value, display text (the number when none is set) and custom data to this
    // board, not silently; the attachment is not sent this way and no delegate operation follows.
    void submitScore(GWHighScore* score);
    // Downloads page 1 (25 scores) silently: the player's friends' when `filter` is kFilterFriends,
    // everyone's otherwise. The delegate hears the scores of the reply's last section (or of the plain
    // reply). Answers the handle (registered for the module), or null.
    Ref<GWRequestHandle> downloadHighScoresWithFilter(int32_t filter);

    // The board `leaderboardId` from the local table, without scores, or null.
    static Ref<GWLeaderboard> leaderboard(const std::string& leaderboardId);
    // The active, visible boards of this build from the local table, each with the local player's best
    // local score.
    static std::vector<Ref<GWLeaderboard>> leaderboards();
    // The class-wide delegate (not retained). Null drops every request of the module.
    static void setDelegate(GWLeaderboardDelegate* delegate);
    static GWLeaderboardDelegate* delegate();

    // Reply handlers.
    void _downloadedHighScores(Object* series);
    void _failedDownloadingHighScores(Object*);

private:
    std::string mName;
    Ref<GWHighScore> mCurrentUserScore;   // retained; may be null
    Ref<GWHighScore> mComparedUserScore;  // retained; may be null
    bool mDescendingScoreOrder = false;
    int32_t mFilter = 0;
};

// The objects of a score reply (a GWPaginatedSeries): those of its last section's page when the
// reply is sectioned, else its own; nothing for anything else. That page's pagination header goes to
// `header` when given (null when there is none).
std::vector<Ref<Object>> scoreReplyObjects(Object* series, Ref<GWPaginatedSeriesHeader>* header = nullptr);

}  // namespace gw
