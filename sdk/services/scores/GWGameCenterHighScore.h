#pragma once
// One batch of scores sent to the server and, while the player is signed in to Game Center, reported
// there too (each score on the Game Center leaderboard its board maps to; unmapped boards are not
// reported). The caller hears one result for both sides, once both have finished: success when both
// succeeded, else failure. The server's reply first goes to the upload delegate (the attachments), also
// when the Game Center side fails.
//
// GWSubmitHighScoreToGameCenterOnly reports scores to Game Center alone (a player who has not approved
// the SDK): success once every report succeeded, one failure at most (an unmapped board counts as one).
//
// The delegates and Game Center handlers handed out keep the objects alive until they have run. Main
// thread only.

#include <optional>
#include <string>

#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/services/GWMirroredReport.h"
#include "sdk/services/scores/GWHighScoreBatchEntry.h"

namespace gw {

class GWGameCenterHighScore : public GWMirroredReport {
public:
    static constexpr const char* kDefaultMessage = "Submitted High Scores";

    // Copies the batch (the entries are shared).
    static Ref<GWGameCenterHighScore> initWithSeries(const GWHighScoreBatch& scores);
    explicit GWGameCenterHighScore(GWHighScoreBatch scores) : mScores(std::move(scores)) {}

    bool silently() const { return mSilently; }
    void setSilently(bool silently) { mSilently = silently; }
    // The notice text; none: "Submitted High Scores".
    const std::optional<std::string>& message() const { return mMessage; }
    void setMessage(std::optional<std::string> message) { mMessage = std::move(message); }

    // Starts both sides. An empty batch succeeds at once (showing the message as a background notice
    // unless silent) and answers null. Otherwise answers the server request's handle (null when it
    // was refused; the caller then hears failure).
    Ref<GWRequestHandle> submitOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                         const GWDelegate& onUploadBlob);

    // The server side's answers.
    void gameweaveSuccess(Object* series);
    void gameweaveFailure(Object*);
    // Calls the caller once neither side is pending: failure when either failed, else success with
    // `result` (the reply series when the server finished last, nothing when Game Center did).
    void testCompletion(Object* result);
    void testCompletion() override { testCompletion(nullptr); }

    std::string className() const override { return "GWGameCenterHighScore"; }

private:
    GWHighScoreBatch mScores;
    bool mSilently = false;
    std::optional<std::string> mMessage;
    GWDelegate mSuccessDelegate;
    GWDelegate mFailureDelegate;
    GWDelegate mUploadBlobDelegate;
};

class GWSubmitHighScoreToGameCenterOnly : public GWGameCenterOnlyReport {
public:
    // Reports every entry of `scores`; nothing is called for an empty batch.
    void submitToGameCenterOnlyWithScores(const GWHighScoreBatch& scores, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure);

    std::string className() const override { return "GWSubmitHighScoreToGameCenterOnly"; }
};

}  // namespace gw
