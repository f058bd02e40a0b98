#pragma once
// The server service for scores, submission side. A posted score is written to the local table first
// (GWHighScoreServicePrivate decides whether it is worth sending); the caller's delegates hear how
// that local write went, never the server. A score to send now is queued, and scores posted within
// 0.05 s of each other leave as one batch request; the server's accepted scores are rewritten as
// settled. What could not be sent stays pending in the table until the next login sends it
// (sendPendingHighScores).
//
// One shared instance between initializeService() and shutdownService(). Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"
#include "sdk/services/GWHighScoreBatchEntry.h"

namespace gw {

class GWNotificationData;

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

    // "high_score" → GWHighScore.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Posting ----------------------------------------------------------------------------------------------
    // Writes the score locally for the last logged-in player and, when it is worth sending, queues it
    // (or, when `deferred` or offline, leaves it pending) with the notice "New high score!" / "New high
    // score! Saving locally." unless `silently`. `onSuccess` (no object) when the local row was
    // written, else `onFailure`; both at once.
    static void setHighScore(long long score, const GWNullableString& displayText, const GWNullableString& customData,
                             const std::optional<GWData>& blob, const std::string& leaderboardId, bool silently,
                             bool deferred, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void setHighScore(long long score, const std::string& leaderboardId, const GWDelegate& onSuccess,
                             const GWDelegate& onFailure);

    // Sends a batch (changed in place). Unless `fromSynch` each entry is written locally first and
    // dropped when not worth sending. Answers the request's handle, or null (then `onFailure` ran when
    // the local write failed or nothing remained).
    static Ref<GWRequestHandle> batchSetHighScores(GWHighScoreBatch& batch, bool silently, const GWDelegate& onSuccess,
                                                   const GWDelegate& onFailure, const std::string& message,
                                                   bool fromSynch = false);
    // POSTs the batch. Entries without a board are dropped; an empty batch fails without a request.
    // The accepted scores are settled in the table before `onSuccess` hears the reply series.
    static Ref<GWRequestHandle> submitHighScoreBatch(GWHighScoreBatch& batch, bool silently, const GWDelegate& onSuccess,
                                                     const GWDelegate& onFailure, const std::string& message);

    // Sends every pending row of `userId` silently (after a login). Nothing is sent offline or for a
    // user id that is not a number above 0. Answers the request's handle or null.
    static Ref<GWRequestHandle> sendPendingHighScores(const std::string& userId, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);

    // Attachments waiting for their scores, one per board at most.
    static void setPendingBlob(const GWData& blob, const std::string& leaderboardId, long long score);
    static std::optional<GWData> getPendingBlob(const std::string& leaderboardId, long long score);
    static void removePendingBlob(const std::string& leaderboardId);

    // The scores waiting for the deferred dispatch (inspection).
    size_t queuedScoreCount() const { return mPendingScores.size(); }

    // Reply and timer handlers (reached through delegates and the run loop).
    void dispatchPendingScores();
    void _onBatchAccepted(Object* series, Object* chained);
    void _onSetHighScore(Object* series, Object* chained);

    std::string className() const override { return "GWHighScoreService"; }

private:
    // Settles the accepted scores of a reply in the local table, with their pending attachments.
    void _uploadBlobs(Object* series);

    std::vector<GWPendingBlob> mPendingBlobs;
    GWHighScoreBatch mPendingScores;
};

}  // namespace gw
