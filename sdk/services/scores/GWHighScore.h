#pragma once
// One score on one leaderboard: the resource that the server's score replies are made of, the object
// that the local score table produces, and the public object with which the game submits a score and
// fetches a score's attachment. The resource id is the server's id of the score.
//
// Reply element "high_score", discovery notification "gameweave_high_score_discovered". The public
// operations register their handles under the module "GWHighScore" and report to the one class-wide
// delegate (not retained); setting no delegate drops the module's handles. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWHighScore;
class GWLeaderboard;
class GWS3UploadParameters;
class GWSqlQuery;
class GWUser;
struct GWLocalHighScore;

// What the game hears of GWHighScore's operations; every operation has a default that does nothing.
class GWHighScoreDelegate {
public:
    virtual ~GWHighScoreDelegate() = default;
    // The score was stored locally (submitTo), or could not be.
    virtual void didSubmit(GWHighScore* /*score*/) {}
    virtual void didFailSubmit(GWHighScore* /*score*/) {}
    // The score's attachment is in its blob, or could not be fetched.
    virtual void didDownloadBlob(GWHighScore* /*score*/) {}
    virtual void didFailDownloadBlob(GWHighScore* /*score*/) {}
};

class GWHighScore : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "high_score";
    static constexpr const char* kModule = "GWHighScore";

    GWHighScore();
    ~GWHighScore() override;

    // A new score holding only `score`, to be submitted.
    static Ref<GWHighScore> initForSubmissionWithScore(int64_t score);

    // A score from the current row of a query over `high_scores`, held by `user` (may be null) at
    // `rank`; the resource id is "1".
    static Ref<GWHighScore> initWithLocalSQL(const GWSqlQuery& row, GWUser* user, int rank);
    // The same from a row the local reads answer.
    static Ref<GWHighScore> initWithLocalRow(const GWLocalHighScore& row, GWUser* user);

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
    void setBlobUrl(GWNullableString url) { mBlobUrl = std::move(url); }
    // The stored text, else "99.999+".
    std::string toHighRankText() const { return mToHighRankText.value_or("99.999+"); }
    const GWNullableString& storedToHighRankText() const { return mToHighRankText; }
    void setToHighRankText(GWNullableString text) { mToHighRankText = std::move(text); }
    uint32_t gameCenterSeconds() const { return mGameCenterSeconds; }
    void setGameCenterSeconds(uint32_t seconds) { mGameCenterSeconds = seconds; }
    double latitude() const { return mLatitude; }
    double longitude() const { return mLongitude; }
    double distance() const { return mDistance; }
    void setLatitude(double v) { mLatitude = v; }
    void setLongitude(double v) { mLongitude = v; }
    void setDistance(double v) { mDistance = v; }
    // A blob is held or a non-empty download URL is known.
    bool hasBlob() const { return mBlob.has_value() || (mBlobUrl && !mBlobUrl->empty()); }
    const std::optional<std::string>& gameCenterId() const { return mGameCenterId; }
    void setGameCenterId(std::optional<std::string> id) { mGameCenterId = std::move(id); }
    const std::optional<std::string>& gameCenterName() const { return mGameCenterName; }
    void setGameCenterName(std::optional<std::string> name) { mGameCenterName = std::move(name); }
    // The storage upload form of the attachment, when the server handed one out (retained; may be null).
    GWS3UploadParameters* blobUploadParameters() const { return mBlobUploadParameters.get(); }
    void setBlobUploadParameters(GWS3UploadParameters* parameters);

    // Public operations ------------------------------------------------------------------------------------
    // The class-wide delegate (not retained). Null drops every request of the module.
    static void setDelegate(GWHighScoreDelegate* delegate);
    static GWHighScoreDelegate* delegate();
    // The local player's best local score on each board of GWLeaderboard::leaderboards(), in board
    // order (boards without one are left out).
    static std::vector<Ref<GWHighScore>> allHighScoresForCurrentUser();
    // Submits this score to `leaderboard` with its display text (the number when none is set), custom
    // data and attachment, not silently, not deferred. The delegate hears didSubmit when it was stored
    // locally (the server's answer is not waited for), else didFailSubmit. Nothing for null.
    void submitTo(GWLeaderboard* leaderboard);
    // Fetches the attachment (GWHighScoreService::downloadBlobForHighScore): didDownloadBlob once the
    // blob is set (at once when it is held already), didFailDownloadBlob when there is none or the
    // download fails. Answers the download's handle (registered for the module), or null.
    Ref<GWRequestHandle> downloadBlob();

    // Reply handlers.
    void _submitToSuccess(Object*);
    void _submitToFailure(Object*);
    void _downloadBlobSuccess(Object*);
    void _downloadBlobFailure(Object*);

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
    std::optional<std::string> mGameCenterId;
    std::optional<std::string> mGameCenterName;
    Ref<GWS3UploadParameters> mBlobUploadParameters;  // retained; may be null
};

}  // namespace gw
