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

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/services/GWHighScoreBatchEntry.h"

namespace gw {

// The state of one side of a mirrored report.
enum GWMirrorStatus : uint32_t {
    GWMirrorStatusNotStarted = 0,  // not started, or not used
    GWMirrorStatusPending = 1,
    GWMirrorStatusDone = 2,
    GWMirrorStatusFailed = 3,
};

class GWGameCenterHighScore : public Object, public GWCallbackable {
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
    void testCompletion() { testCompletion(nullptr); }

    uint32_t gameweaveStatus() const { return mGameweaveStatus; }
    uint32_t gameCenterStatus() const { return mGameCenterStatus; }
    uint32_t gameCenterCount() const { return mGameCenterCount; }
    std::string className() const override { return "GWGameCenterHighScore"; }

private:
    void gameCenterAnswered(bool failed);

    GWHighScoreBatch mScores;
    bool mSilently = false;
    std::optional<std::string> mMessage;
    GWDelegate mSuccessDelegate;
    GWDelegate mFailureDelegate;
    GWDelegate mUploadBlobDelegate;
    uint32_t mGameweaveStatus = GWMirrorStatusNotStarted;
    uint32_t mGameCenterStatus = GWMirrorStatusNotStarted;
    uint32_t mGameCenterCount = 0;
    bool mCompleted = false;  // the caller has heard the outcome
};

class GWSubmitHighScoreToGameCenterOnly : public Object {
public:
    // Reports every entry of `scores`; nothing is called for an empty batch.
    void submitToGameCenterOnlyWithScores(const GWHighScoreBatch& scores, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure);

    std::string className() const override { return "GWSubmitHighScoreToGameCenterOnly"; }

private:
    uint32_t mHighScoreStillToRecieveCallbackCount = 0;
    bool mEncounteredAnError = false;
    bool mSentFailure = false;
};

}  // namespace gw
