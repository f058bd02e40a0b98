#pragma once
// A leaderboard definition as a login reply or the bundle's offline configuration carries it into the
// local `leaderboards` table: name, sort order, flags and the application versions it applies to,
// with the local player's current score on it as the server knows it. The resource id is the board's
// id.
//
// Reply element "leaderboard" (in an offline block). Main thread only, like every resource.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWSqlQuery;

class GWLeaderboard_Sync : public GWResource {
public:
    static constexpr const char* kResourceName = "leaderboard";

    // A definition from the current row of a query over `leaderboards`; the score fields stay empty.
    static Ref<GWLeaderboard_Sync> initWithLocalSQL(const GWSqlQuery& row);

    // Reads a server date "yyyy-MM-dd HH:mm:ss zzz" as seconds since 1970: any zone the pattern takes
    // ("PST", "GMT-08:00", "+0000", ...); a text of exactly 19 characters, without a zone, is GMT. Nil for
    // anything else.
    static std::optional<long long> parseReachedAt(const std::string& text);

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_leaderboard_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWLeaderboardService"; }
    std::string className() const override { return "GWLeaderboard_Sync"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    bool active() const { return mActive; }
    void setActive(bool v) { mActive = v; }
    bool allowPostingLowerScores() const { return mAllowPostingLowerScores; }
    void setAllowPostingLowerScores(bool v) { mAllowPostingLowerScores = v; }
    bool descendingSortOrder() const { return mDescendingSortOrder; }
    void setDescendingSortOrder(bool v) { mDescendingSortOrder = v; }
    bool isAggregate() const { return mIsAggregate; }
    void setIsAggregate(bool v) { mIsAggregate = v; }
    bool visible() const { return mVisible; }
    void setVisible(bool v) { mVisible = v; }
    const std::string& startVersion() const { return mStartVersion; }
    void setStartVersion(const std::string& v) { mStartVersion = v; }
    const std::string& endVersion() const { return mEndVersion; }
    void setEndVersion(const std::string& v) { mEndVersion = v; }
    // Seconds since 1970 when the local player reached `score`; nil when not known.
    std::optional<long long> reachedAt() const { return mReachedAt; }
    void setReachedAtText(const std::string& text) { mReachedAt = parseReachedAt(text); }
    int64_t score() const { return mScore; }
    void setScore(int64_t score) { mScore = score; }
    const std::string& displayText() const { return mDisplayText; }
    void setDisplayText(const std::string& v) { mDisplayText = v; }
    const std::string& customData() const { return mCustomData; }
    void setCustomData(const std::string& v) { mCustomData = v; }

private:
    std::string mName;
    bool mActive = false;
    bool mAllowPostingLowerScores = false;
    bool mDescendingSortOrder = false;
    bool mIsAggregate = false;
    bool mVisible = false;
    std::string mStartVersion;
    std::string mEndVersion;
    std::optional<long long> mReachedAt;
    int64_t mScore = 0;
    std::string mDisplayText;
    std::string mCustomData;
};

// A link saying that scores posted to one board also feed an aggregate board.
// Reply element "leaderboard_aggregation".
class GWLeaderboardAggregation : public GWResource {
public:
    static constexpr const char* kResourceName = "leaderboard_aggregation";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override {
        return "gameweave_leaderboard_aggregations_discovered";
    }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWLeaderboardService"; }
    std::string className() const override { return "GWLeaderboardAggregation"; }

    const std::string& aggregateLeaderboardId() const { return mAggregateLeaderboardId; }
    void setAggregateLeaderboardId(const std::string& v) { mAggregateLeaderboardId = v; }
    const std::string& leaderboardPushingChangesId() const { return mLeaderboardPushingChangesId; }
    void setLeaderboardPushingChangesId(const std::string& v) { mLeaderboardPushingChangesId = v; }

private:
    std::string mAggregateLeaderboardId;
    std::string mLeaderboardPushingChangesId;
};

}  // namespace gw
