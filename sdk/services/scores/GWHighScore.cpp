/*
 * Implements the score resource: how a server reply fills it, how a local row becomes one, and how
 * the game submits it or fetches its attachment. Replies come in through the field map of
 * getDataMap, local rows through initWithLocalSQL and initWithLocalRow. submitTo and downloadBlob
 * hand the work to GWHighScoreService with this object's own handlers as delegates, and those
 * handlers pass the outcome to the one class-wide delegate.
 */
#include "sdk/services/scores/GWHighScore.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/storage/GWS3UploadParameters.h"

namespace gw {

namespace {
// The name has to match the one GWHighScoreService::populateKnownResources gives for the
// "high_score" element.
ClassRegistrar<GWHighScore> highScoreRegistrar("GWHighScore");

// Turns empty text into null, so that an empty element in a reply counts as not set: displayText()
// then falls back to the number and toHighRankText() to "99.999+".
GWNullableString highScoreNonEmpty(const std::string& text) { return text.empty() ? GWNullableString() : GWNullableString(text); }

// Answers a reference to the one static pointer, so setDelegate can assign through it and the
// handlers read the same variable.
GWHighScoreDelegate*& highScoreDelegate() {
    static GWHighScoreDelegate* delegate = nullptr;
    return delegate;
}
}  // namespace

// The data map's access to the fields that have no public setter.
class GWHighScoreFields {
public:
    using Value = GWResourceDataMap::FieldValue;
    static void toHighRankText(GWResource& r, const Value& v) { static_cast<GWHighScore&>(r).mToHighRankText = highScoreNonEmpty(v.text); }
    static void blobUrl(GWResource& r, const Value& v) { static_cast<GWHighScore&>(r).mBlobUrl = highScoreNonEmpty(v.text); }
    static void displayText(GWResource& r, const Value& v) { static_cast<GWHighScore&>(r).mDisplayText = highScoreNonEmpty(v.text); }
    static void customData(GWResource& r, const Value& v) { static_cast<GWHighScore&>(r).mCustomData = highScoreNonEmpty(v.text); }
    // A nested resource of another class casts to null and so clears the user.
    static void user(GWResource& r, const Value& v) { static_cast<GWHighScore&>(r).setUser(dynamic_cast<GWUser*>(v.resource.get())); }
    // Fields whose plain setter will do are bound to it directly. The text fields go through the
    // functions above, which store empty text as null.
    static void fill(GWResourceDataMap& m) {
        m.addField("score", &GWHighScore::setScore);
        m.addField("rank", &GWHighScore::setRank);
        m.addField("leaderboard_id", &GWHighScore::setLeaderboardId);
        m.addField("display_text", displayText);
        m.addField("to_high_rank_text", toHighRankText);
        m.addField("custom_data", customData);
        m.addField("blob_url", blobUrl);
        m.addField("lat", &GWHighScore::setLatitude);
        m.addField("lng", &GWHighScore::setLongitude);
        m.addField("distance", &GWHighScore::setDistance);
        m.addField("gamecenter_timestamp", &GWHighScore::setGameCenterSeconds);
        m.addNestedResourceField("user", user, "GWUser");
        m.addNestedResourceField(
            "blob_upload_parameters",
            [](GWResource& r, const Value& v) {
                static_cast<GWHighScore&>(r).setBlobUploadParameters(dynamic_cast<GWS3UploadParameters*>(v.resource.get()));
            },
            "GWS3UploadParameters");
    }
};

// Defined here, where GWUser and GWS3UploadParameters are complete types; the header only declares
// them, yet holds both in Ref members.
GWHighScore::GWHighScore() = default;
GWHighScore::~GWHighScore() = default;

Ref<GWHighScore> GWHighScore::initForSubmissionWithScore(int64_t score) {
    Ref<GWHighScore> made = make<GWHighScore>();
    made->setScore(score);
    return made;
}

void GWHighScore::setUser(GWUser* user) { mUser = Ref<GWUser>(user); }

void GWHighScore::setBlobUploadParameters(GWS3UploadParameters* parameters) {
    mBlobUploadParameters = Ref<GWS3UploadParameters>(parameters);
}

void GWHighScore::setDelegate(GWHighScoreDelegate* delegate) {
    highScoreDelegate() = delegate;
    // The null delegate is stored before the cancel, so a handler that runs during it finds nobody
    // to tell.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWHighScoreDelegate* GWHighScore::delegate() { return highScoreDelegate(); }

std::vector<Ref<GWHighScore>> GWHighScore::allHighScoresForCurrentUser() {
    std::vector<Ref<GWHighScore>> scores;
    for (const Ref<GWLeaderboard>& board : GWLeaderboard::leaderboards())
        if (board->currentUserScore()) scores.emplace_back(board->currentUserScore());
    return scores;
}

void GWHighScore::submitTo(GWLeaderboard* leaderboard) {
    if (!leaderboard) return;
    // Passes displayText(), not the stored text, so a score of 1500 without text is submitted with
    // "1500" as its display text. Custom data and attachment go as they are, possibly unset.
    GWHighScoreService::setHighScore(mScore, leaderboard->leaderboardId(), GWDelegate(this, &GWHighScore::_submitToSuccess),
                                     GWDelegate(this, &GWHighScore::_submitToFailure),
                                     {.displayText = displayText(), .customData = mCustomData, .blob = mBlob});
}

Ref<GWRequestHandle> GWHighScore::downloadBlob() {
    Ref<GWRequestHandle> handle = GWHighScoreService::downloadBlobForHighScore(
        this, GWDelegate(this, &GWHighScore::_downloadBlobSuccess), GWDelegate(this, &GWHighScore::_downloadBlobFailure));
    // Registering the handle under kModule is what lets setDelegate(nullptr) cancel this download.
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

// This and the three handlers below look the delegate up when the answer comes, not when the
// operation starts, so a delegate set in between is the one that hears of it.
void GWHighScore::_submitToSuccess(Object*) {
    if (GWHighScoreDelegate* d = highScoreDelegate()) d->didSubmit(this);
}

void GWHighScore::_submitToFailure(Object*) {
    if (GWHighScoreDelegate* d = highScoreDelegate()) d->didFailSubmit(this);
}

void GWHighScore::_downloadBlobSuccess(Object*) {
    if (GWHighScoreDelegate* d = highScoreDelegate()) d->didDownloadBlob(this);
}

void GWHighScore::_downloadBlobFailure(Object*) {
    if (GWHighScoreDelegate* d = highScoreDelegate()) d->didFailDownloadBlob(this);
}

Ref<GWHighScore> GWHighScore::initWithLocalSQL(const GWSqlQuery& row, GWUser* user, int rank) {
    Ref<GWHighScore> score = make<GWHighScore>();
    // Each local score gets this same id. It does not identify the score on the server, so it must
    // not be used in a request there.
    score->setResourceId(std::string("1"));
    score->setUser(user);
    const char* board = row.getText("leaderboard_id");
    score->setLeaderboardId(board ? board : "");
    score->setScore(row.getInt64("score"));
    const char* display = row.getText("display_text");
    // Empty text is left unset, so displayText() answers the number instead of an empty string.
    if (display && *display) score->setDisplayText(std::string(display));
    const void* bytes = nullptr;
    unsigned int size = 0;
    row.getBlob("blob", bytes, size);
    // An empty blob is left unset as well, otherwise hasBlob() would be true with nothing to show.
    // The bytes are copied, so the score does not depend on the query row afterwards.
    if (bytes && size > 0) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        score->setBlob(GWData(begin, begin + size));
    }
    const char* custom = row.getText("custom_data");
    // Unlike the display text, custom data that is present but empty is kept as an empty string;
    // only null leaves it unset.
    if (custom) score->setCustomData(std::string(custom));
    score->setRank(rank);
    return score;
}

// Follows the same rules as initWithLocalSQL for empty display text and blobs, but takes the rank
// from the row instead of from the caller.
Ref<GWHighScore> GWHighScore::initWithLocalRow(const GWLocalHighScore& row, GWUser* user) {
    Ref<GWHighScore> score = make<GWHighScore>();
    score->setResourceId(std::string("1"));
    score->setUser(user);
    score->setLeaderboardId(row.leaderboardId);
    score->setScore(row.score);
    if (row.displayText && !row.displayText->empty()) score->setDisplayText(row.displayText);
    if (row.blob && !row.blob->empty()) score->setBlob(GWData(row.blob->begin(), row.blob->end()));
    score->setCustomData(row.customData);
    score->setRank(row.rank);
    return score;
}

GWPointer<GWResourceDataMap> GWHighScore::getDataMap() const {
    // Built on the first call and shared by all scores afterwards, so a field added to it later
    // would apply to every score.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        GWHighScoreFields::fill(*m);
        return m;
    }();
    return map;
}

}  // namespace gw
