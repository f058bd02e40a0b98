#pragma once
// The server service for scores. Posting: a posted score is written to the local table first
// (GWHighScoreServicePrivate decides whether it is worth sending); the caller's delegates hear how
// that local write went, never the server. A score to send now is queued, and scores posted within
// 0.05 s of each other leave as one batch request; the server's accepted scores are rewritten as
// settled. What could not be sent stays pending in the table until the next login sends it
// (sendPendingHighScores). Each batch is also reported to Game Center while the player is signed in
// there (GWGameCenterHighScore): the batch's callers hear one result for both.
//
// Reading (GWHighScoreServiceQueries.cpp): pages of a leaderboard (everyone or friends, compared with
// another player, within a time scope), the page around the player, all his scores, score ranges
// ("abridged_score"s), scores near a place for the map, and the download of a score's attachment.
// Every read is a GET whose reply reaches the success delegate as a GWPaginatedSeries; the failure
// delegate gets nothing. Reads answer the request's handle, or null when the provider refuses (the
// player has not approved the SDK): then the failure delegate has run.
//
// One shared instance between initializeService() and shutdownService(). Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/services/scores/GWHighScoreBatchEntry.h"

namespace gw {

class GWHighScore;
class GWNotificationData;

// How setHighScore posts a score. `{}` posts it plainly: no text, no attachment, with its notice, now.
struct GWHighScorePostOptions {
    GWNullableString displayText{};    // shown instead of the number; nil for none
    GWNullableString customData{};     // the game's own text kept with the score; nil for none
    std::optional<GWData> blob{};      // an attachment (sent now up to kMaxImmediateBlobBytes)
    bool silently = false;             // no "New high score!" notice
    bool deferred = false;             // keep the score pending for the next login instead of sending it
};

// How a batch of scores is sent.
struct GWScoreBatchOptions {
    bool silently = false;  // no notice while the request runs
    std::string message{};  // the notice's text; "" for the default
};

// An attachment waiting for the server to accept its score.
struct GWPendingBlob {
    std::string leaderboardId;
    long long score = 0;
    GWData blob;
};

class GWHighScoreService : public GWSharedService<GWHighScoreService> {
public:
    // Seconds a posted score waits for further posts before the batch leaves.
    static constexpr double kDispatchDelay = 0.05;
    // The largest attachment sent with a score posted now.
    static constexpr size_t kMaxImmediateBlobBytes = 51200;
    static constexpr const char* kPath = "client_applications/@me/high_scores.xml";

    GWHighScoreService() = default;
    // Cancels a scheduled dispatch and finalizes the table's statements.
    ~GWHighScoreService() override;

    // Scores in a page request unless one is given.
    static constexpr int kDefaultPageSize = 25;

    // "high_score" → GWHighScore, "abridged_score" → GWAbridgedHighScore, "blob_upload_parameters" →
    // GWS3UploadParameters.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Posting ----------------------------------------------------------------------------------------------
    // Writes the score locally for the last logged-in player and, when it is worth sending, queues it
    // (or, when `options.deferred` or offline, leaves it pending) with the notice "New high score!" /
    // "New high score! Saving locally." unless `options.silently`. `onSuccess` (no object) when the
    // local row was written, else `onFailure`; both at once.
    static void setHighScore(long long score, const std::string& leaderboardId, const GWDelegate& onSuccess,
                             const GWDelegate& onFailure, const GWHighScorePostOptions& options = {});

    // Sends a batch (changed in place). Unless `fromSynch` each entry is written locally first and
    // dropped when not worth sending. Answers the request's handle, or null (then `onFailure` ran when
    // the local write failed or nothing remained).
    static Ref<GWRequestHandle> batchSetHighScores(GWHighScoreBatch& batch, const GWScoreBatchOptions& options,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                   bool fromSynch = false);
    // Sends the batch to the server and, while the player is signed in to Game Center, to Game Center
    // (GWGameCenterHighScore): `onSuccess` hears the reply series (nothing when Game Center answered
    // last) once both sides succeeded, `onFailure` once both have finished and either failed. The
    // accepted scores are settled in the table first. Entries without a board are not sent; a batch
    // left without entries fails without a request.
    static Ref<GWRequestHandle> submitHighScoreBatch(GWHighScoreBatch& batch, const GWScoreBatchOptions& options,
                                                     const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The server request of a batch: POSTs it, each entry whose board has a date in `gameCenterDates`
    // (leaderboard id → seconds since 1970) carrying it. Entries without a board are dropped; an empty
    // batch fails without a request.
    static Ref<GWRequestHandle> submitHighScoreBatch(GWHighScoreBatch& batch,
                                                     const std::map<std::string, uint32_t>& gameCenterDates,
                                                     const GWScoreBatchOptions& options, const GWDelegate& onSuccess,
                                                     const GWDelegate& onFailure);

    // Sends every pending row of `userId` silently (after a login). Nothing is sent offline or for a
    // user id that is not a number above 0. Answers the request's handle or null.
    static Ref<GWRequestHandle> sendPendingHighScores(const std::string& userId, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);

    // Reading ----------------------------------------------------------------------------------------------
    // A page (from 1) of `pageSize` scores of the board; `comparedToUserId` "" for none; friends only:
    // the player and those he follows; `timeScope` the last so many days (0: all time). Silently: no
    // notice; otherwise under the notice "Downloaded High Scores". The reply comes in two sections:
    // the player's (and the compared player's) best, then the page with its pagination header.
    static Ref<GWRequestHandle> getPage(int page, int pageSize, const std::string& leaderboardId,
                                        const std::string& comparedToUserId, bool friendsOnly, bool silently,
                                        unsigned int timeScope, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPage(int page, const std::string& leaderboardId, const std::string& comparedToUserId,
                                        bool friendsOnly, bool silently, unsigned int timeScope,
                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPage(int page, const std::string& leaderboardId, const std::string& comparedToUserId,
                                        bool friendsOnly, bool silently, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPage(int page, const std::string& leaderboardId, bool friendsOnly, bool silently,
                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPage(int page, const std::string& leaderboardId, bool friendsOnly,
                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The page of `pageSize` scores that holds the logged-in player's best (a plain list).
    static Ref<GWRequestHandle> getPageWithLoggedInUserWithPageSize(int pageSize, const std::string& leaderboardId,
                                                                    bool silently, const GWDelegate& onSuccess,
                                                                    const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPageWithLoggedInUserWithPageSize(int pageSize, const std::string& leaderboardId,
                                                                    const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPageWithLoggedInUserForLeaderboard(const std::string& leaderboardId,
                                                                      const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The logged-in player's best score on every board, under `message` ("Downloaded High Scores" when
    // empty).
    static Ref<GWRequestHandle> getAllHighScoresForLoggedInUser(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                                const std::string& message);
    // Page `page` of `pageSize` GWAbridgedHighScores from `startScore` on, each at least `scoreDelta`
    // past the one before; a page past the end is empty. Without a notice.
    static Ref<GWRequestHandle> getDistributedHighScoresAtPage(int page, int pageSize, int scoreDelta, int startScore,
                                                               const std::string& leaderboardId,
                                                               const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Page `pageIndex` of the scores with a place for the map: around `location` (none: as
    // `userMapMode` says, e.g. "location", "score" or "no"), within `radius` miles (0: anywhere).
    static Ref<GWRequestHandle> getHighScoresFromLocation(const std::optional<Location>& location, int radius,
                                                          int pageIndex, const std::string& leaderboardId,
                                                          const std::optional<std::string>& userMapMode,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getHighScoresFromLocation(const std::optional<Location>& location, int radius,
                                                          int pageIndex, const std::string& leaderboardId,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The scores of the board in the offline store (best first), as one page to `onSuccess`, each with
    // its player (the local player's record, else one with the stored id) and its place as rank.
    // `onFailure` is not used.
    static void getLocalHighScores(const std::string& leaderboardId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The attachment of `score`. Without one (hasBlob false): `onFailure` at once, null. Already held:
    // `onSuccess` with the score at once, null. Otherwise downloads its blobUrl from storage: the bytes
    // are set as the score's blob before `onSuccess` hears the score; a failed download reaches
    // `onFailure` with nothing, and one the storage answers 404 is first reported to the server (the
    // score then stops announcing an attachment).
    static Ref<GWRequestHandle> downloadBlobForHighScore(GWHighScore* score, const GWDelegate& onSuccess,
                                                         const GWDelegate& onFailure);
    // Tells the server the storage has lost the attachment of `score` (nothing for null).
    static void reportMissingBlobForHighScore(GWHighScore* score);
    void onBlobDownloaded(Object* response, Object* callers);
    void onBlobFailedDownloading(Object* response, Object* callers);

    // Attachments waiting for their scores, one per board at most.
    static void setPendingBlob(const GWData& blob, const std::string& leaderboardId, long long score);
    static std::optional<GWData> getPendingBlob(const std::string& leaderboardId, long long score);
    static void removePendingBlob(const std::string& leaderboardId);

    // The scores waiting for the deferred dispatch (inspection).
    size_t queuedScoreCount() const { return mPendingScores.size(); }

    // Uploads the attachment of an accepted score to storage at the score's upload parameters (nothing
    // without them). The score is settled in the local table with its blob and the upload recorded
    // first (GWHighScoreServicePrivate::settleWithPendingUpload); the record goes when the storage has
    // the bytes. A failed upload keeps the record: the next login asks the server for a new grant and
    // uploads the attachment again (sendPendingBlobUploads), and the score itself is never sent again.
    static void uploadBlob(const GWData& blob, GWHighScore* score);
    // The recorded uploads of `userId` (after a login): each asks the server for a new storage grant
    // for its score (POST high_scores/<id>/blob_upload_parameters.xml) and uploads the bytes. Nothing
    // offline or for a user id that is not a number above 0.
    static void sendPendingBlobUploads(const std::string& userId);

    // Reply and timer handlers (reached through delegates and the run loop).
    void dispatchPendingScores();
    void _onSetHighScore(Object* series, Object* chained);
    // For each accepted score of a reply: its pending attachment is uploaded when the server handed out
    // upload parameters, else the score is settled in the local table (keeping an attachment it held).
    void _uploadBlobs(Object* series);
    void onBlobUploaded(Object* response);
    void onBlobUploadFailed(Object* response);
    void _onUploadGranted(Object* series, Object* score);

    std::string className() const override { return "GWHighScoreService"; }

private:

    std::vector<GWPendingBlob> mPendingBlobs;
    GWHighScoreBatch mPendingScores;
};

}  // namespace gw
