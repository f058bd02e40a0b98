/*
 * Sends one batch of scores to Game Center and to the server and turns the two outcomes into one
 * answer for the caller. submitOnSuccess starts the Game Center reports first, because their dates
 * travel in the server request, then posts the batch with gameweaveSuccess and gameweaveFailure as
 * its handlers. Each handler records the server side's status and calls testCompletion, which
 * answers once readyToComplete agrees. The second class skips the server and reports to Game
 * Center alone.
 */
#include "sdk/services/scores/GWGameCenterHighScore.h"

#include <map>

#include "platform/foundation/Log.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/scores/GWHighScoreService.h"

namespace gw {

Ref<GWGameCenterHighScore> GWGameCenterHighScore::initWithSeries(const GWHighScoreBatch& scores) {
    return make<GWGameCenterHighScore>(scores);
}

Ref<GWRequestHandle> GWGameCenterHighScore::submitOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                            const GWDelegate& onUploadBlob) {
    mSuccessDelegate = onSuccess;
    mFailureDelegate = onFailure;
    mUploadBlobDelegate = onUploadBlob;
    // Neither side is started for an empty batch, so the success delegate is called before this
    // returns. The notice needs a message that was set: kDefaultMessage stands in for a missing
    // one only in the server request below.
    if (mScores.empty()) {
        mCompleted = true;
        mSuccessDelegate.invoke();
        if (!mSilently && mMessage) {
            Ref<GWNotificationData> notice = GWNotificationData::dataWithText(*mMessage, 4, 4);
            GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
        }
        return nullptr;
    }
    mGameweaveStatus = GWMirrorStatusNotStarted;
    mGameCenterStatus = GWMirrorStatusNotStarted;
    mGameCenterCount = 0;
    std::map<std::string, uint32_t> gameCenterDates;
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    if (gameCenter.isLoggedIntoGameCenter()) {
        for (const auto& entry : mScores) {
            if (!entry) continue;
            std::optional<std::string> category = gameCenter.leaderboardCategory(entry->leaderboardId);
            if (!category) continue;
            Date date = gameCenter.submitScore(entry->score, *category, expectGameCenterAnswer());
            // The dates are kept by board, so of two entries on one board the later date is the
            // one sent for both. The cast drops fractions: 1700000000.9 becomes 1700000000.
            gameCenterDates[entry->leaderboardId] = static_cast<uint32_t>(date.secondsSince1970);
        }
    }
    // Must be set before the post: submitHighScoreBatch can call gameweaveFailure before it
    // returns, and that handler ignores an answer unless the status is pending.
    mGameweaveStatus = GWMirrorStatusPending;
    // submitHighScoreBatch erases entries it cannot send from the vector it is given, so it gets a
    // copy and mScores stays whole. The entries themselves are shared, so the dates it sets show
    // up in both.
    GWHighScoreBatch copy = mScores;
    return GWHighScoreService::submitHighScoreBatch(copy, gameCenterDates,
                                                    {.silently = mSilently, .message = mMessage.value_or(kDefaultMessage)},
                                                    GWDelegate(this, &GWGameCenterHighScore::gameweaveSuccess),
                                                    GWDelegate(this, &GWGameCenterHighScore::gameweaveFailure));
}

void GWGameCenterHighScore::gameweaveSuccess(Object* series) {
    // A second answer for the one request is reported and goes no further: going on would hand the
    // caller (and the attachment upload) a second result for one post.
    if (mGameweaveStatus != GWMirrorStatusPending) {
        logLine("High score state is invalid");
        return;
    }
    mGameweaveStatus = GWMirrorStatusDone;
    // Runs before testCompletion, so the attachments and local rows are dealt with before the
    // caller hears success.
    mUploadBlobDelegate.invoke(Ref<Object>(series));
    testCompletion(series);
}

void GWGameCenterHighScore::gameweaveFailure(Object*) {
    if (mGameweaveStatus != GWMirrorStatusPending) {  // as in gameweaveSuccess
        logLine("High score state is invalid");
        return;
    }
    mGameweaveStatus = GWMirrorStatusFailed;
    testCompletion();
}

void GWGameCenterHighScore::testCompletion(Object* result) {
    if (!readyToComplete()) return;
    if (eitherFailed()) {
        mFailureDelegate.invoke();
    } else {
        mSuccessDelegate.invoke(Ref<Object>(result));
    }
}

void GWSubmitHighScoreToGameCenterOnly::submitToGameCenterOnlyWithScores(const GWHighScoreBatch& scores,
                                                                         const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure) {
    begin(onSuccess, onFailure);
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    for (const auto& entry : scores) {
        // A null entry has no board to look up and counts as unmapped, so each entry ends in
        // exactly one call, expectAnswer or unmapped.
        std::optional<std::string> category = entry ? gameCenter.leaderboardCategory(entry->leaderboardId) : std::nullopt;
        if (category) {
            gameCenter.submitScore(entry->score, *category, expectAnswer());
        } else {
            unmapped();
        }
    }
}

}  // namespace gw
