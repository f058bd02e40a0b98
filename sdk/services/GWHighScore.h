#pragma once
// One score on one leaderboard: the resource that the server's score replies are made of and the
// object that the local score table produces. The resource id is the server's id of the score.
//
// Reply element "high_score", discovery notification "gameweave_high_score_discovered". Main thread
// only, like every resource.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWSqlQuery;
class GWUser;

class GWHighScore : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "high_score";

    // A score from the current row of a query over `high_scores`, held by `user` (may be null) at
    // `rank`; the resource id is "1".
    static Ref<GWHighScore> initWithLocalSQL(const GWSqlQuery& row, GWUser* user, int rank);

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_high_score_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWHighScoreService"; }
    std::string className() const override { return "GWHighScore"; }
    bool canReceiveCallbacksNow() const override { return true; }

    GWUser* user() const { return mUser.get(); }
    void setUser(GWUser* user);
    int64_t score() const { return mScore; }
    void setScore(int64_t score) { mScore = score; }
    int32_t rank() const { return mRank; }
    void setRank(int32_t rank) { mRank = rank; }
    const std::string& leaderboardId() const { return mLeaderboardId; }
    void setLeaderboardId(const std::string& id) { mLeaderboardId = id; }
    // The stored display text, else the score as a decimal number.
    std::string displayText() const { return mDisplayText ? *mDisplayText : std::to_string(mScore); }
    const GWNullableString& storedDisplayText() const { return mDisplayText; }
    void setDisplayText(GWNullableString text) { mDisplayText = std::move(text); }
    const GWNullableString& customData() const { return mCustomData; }
    void setCustomData(GWNullableString data) { mCustomData = std::move(data); }
    const std::optional<GWData>& blob() const { return mBlob; }
    void setBlob(std::optional<GWData> blob) { mBlob = std::move(blob); }
    const GWNullableString& blobUrl() const { return mBlobUrl; }
    // The stored text, else "99.999+".
    std::string toHighRankText() const { return mToHighRankText.value_or("99.999+"); }
    uint32_t gameCenterSeconds() const { return mGameCenterSeconds; }
    void setGameCenterSeconds(uint32_t seconds) { mGameCenterSeconds = seconds; }
    double latitude() const { return mLatitude; }
    double longitude() const { return mLongitude; }
    double distance() const { return mDistance; }
    // A blob is held or a non-empty download URL is known.
    bool hasBlob() const { return mBlob.has_value() || (mBlobUrl && !mBlobUrl->empty()); }

private:
    friend class GWHighScoreFields;
    Ref<GWUser> mUser;  // retained; may be null
    int64_t mScore = 0;
    int32_t mRank = 0;
    std::string mLeaderboardId;
    GWNullableString mDisplayText;
    GWNullableString mToHighRankText;
    GWNullableString mCustomData;
    std::optional<GWData> mBlob;
    GWNullableString mBlobUrl;
    uint32_t mGameCenterSeconds = 0;
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    double mDistance = 0.0;
};

}  // namespace gw
