/*
 * Writes posted scores to the local table, sends those worth sending in batches and settles the
 * accepted ones in the same table. A post goes from setHighScore into mPendingScores, and a
 * run-loop timer carries the queue through dispatchPendingScores to submitHighScoreBatch; rows
 * left from earlier enter at sendPendingHighScores and pass through batchSetHighScores. The reply
 * reaches _onBatchAccepted, which updates the table before the series goes on down the delegate
 * chain. Attachments wait in mPendingBlobs and are matched to a reply by board and score. Code
 * that needs the shared instance looks it up on the spot and handles null.
 */
#include "sdk/services/GWHighScoreService.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWCoreHost.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/GWHighScore.h"
#include "sdk/services/GWHighScoreServicePrivate.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWAbridgedHighScore.h"

namespace gw {

namespace {

constexpr const char* kNewHighScore = "New high score!";
constexpr const char* kSavedLocally = "New high score! Saving locally.";
constexpr const char* kSubmittedHighScores = "Submitted High Scores";

// `online` picks the route of the notice, not its text: a deferred post made while online still
// takes the default-notice route, with the "Saving locally" text.
void showScoreNotice(const std::string& text, bool online) {
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(text, 4, 4);
    notice->setImageName("HighScoreNotificationIcon.png");
    if (online) {
        GWNotification::sharedInstance().setDefaultBackgroundNotice(notice, GWNotificationStatusSuccess);
    } else {
        GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
    }
}

void invokeChained(Object* chained, Object* result) {
    // The cast gives null for a null `chained` as well as for an object of another class, so a
    // chain without a next delegate simply ends here.
    if (auto* next = dynamic_cast<GWDelegateChained*>(chained)) next->invokeWith(result);
}

}  // namespace

GWHighScoreService::~GWHighScoreService() {
    // `this` is the key under which setHighScore schedules the dispatch.
    RunLoop::main().cancelPerforms(this);
    GWHighScoreServicePrivate::teardownOfflineSupport();
}

void GWHighScoreService::populateKnownResources(GWResourceNameMap* map) {
    // Classes are given as strings, so the compiler does not notice a renamed class or a typing
    // error here.
    map->addResource(GWHighScore::kResourceName, "GWHighScore");
    map->addResource(GWAbridgedHighScore::kResourceName, "GWAbridgedHighScore");
    map->addResource("blob_upload_parameters", "GWS3UploadParameters");
    map->addResource(GWUser::kResourceName, "GWUser");
}

void GWHighScoreService::setHighScore(long long score, const std::string& leaderboardId, const GWDelegate& onSuccess,
                                      const GWDelegate& onFailure) {
    // The three empty values are the display text, the custom data and the attachment; the two
    // flags mean not silent and not deferred.
    setHighScore(score, std::nullopt, std::nullopt, std::nullopt, leaderboardId, false, false, onSuccess, onFailure);
}

void GWHighScoreService::setHighScore(long long score, const GWNullableString& displayText,
                                      const GWNullableString& customData, const std::optional<GWData>& blob,
                                      const std::string& leaderboardId, bool silently, bool deferred,
                                      const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWServicesHost& host = GWServicesHost::current();
    bool shouldSubmit = false;
    std::optional<std::string> blobText;
    // The local table takes the attachment as a string. Building it from the iterator range keeps
    // zero bytes, which a C string would cut off.
    if (blob) blobText = std::string(blob->begin(), blob->end());
    const bool ok = GWHighScoreServicePrivate::localSetHighScore(score, leaderboardId, host.lastLoggedInUserId(),
                                                                 displayText, customData, blobText, std::nullopt,
                                                                 false, &shouldSubmit, true);
    GWHighScoreService* service = sharedInstance();
    if (shouldSubmit) {
        const bool online = host.isOnline();
        // This text stands unless the score is really queued below: a deferred post, an offline
        // host or a null service all leave it in place.
        std::string text = kSavedLocally;
        if (!deferred && online && service) {
            // An attachment of exactly 51200 bytes is still held for the reply. With a larger one,
            // or none, whatever the board held before is cleared, so an earlier attachment cannot
            // be taken for that of an equal score posted now.
            if (blob && blob->size() <= kMaxImmediateBlobBytes) {
                setPendingBlob(*blob, leaderboardId, score);
            } else {
                removePendingBlob(leaderboardId);
            }
            service->mPendingScores.push_back(
                GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry(leaderboardId, score, displayText, customData, blob)));
            // Cancelling first restarts the wait, so one timer serves the whole queue. With posts
            // at 0 s and 0.03 s, the batch leaves at about 0.08 s with both scores, not at 0.05 s
            // with one.
            RunLoop::main().cancelPerforms(service);
            // The closure holds a reference, so the service outlives the wait even if its other
            // owners let go.
            Ref<GWHighScoreService> keep(service);
            RunLoop::main().performAfterDelay(kDispatchDelay, [keep] { keep->dispatchPendingScores(); }, service);
            text = kNewHighScore;
        }
        if (!silently) showScoreNotice(text, online);
    }
    // The outcome is that of the local write alone; a score that was not worth sending still
    // reports success when `ok` is true.
    if (ok) {
        onSuccess.invoke();
    } else {
        onFailure.invoke();
    }
}

void GWHighScoreService::dispatchPendingScores() {
    GWHighScoreBatch batch;
    // The swap empties the queue before anything is sent, so a score posted from now on starts a
    // new batch, and submitHighScoreBatch is free to drop entries from its own list.
    batch.swap(mPendingScores);
    // Silent and without a message, because setHighScore has already dealt with the notice. The
    // caller's delegates have run by now too, so the chain ends in an empty one.
    submitHighScoreBatch(batch, true, GWDelegate(this, &GWHighScoreService::_onSetHighScore, GWDelegate()), GWDelegate(),
                         {});
}

Ref<GWRequestHandle> GWHighScoreService::batchSetHighScores(GWHighScoreBatch& batch, bool silently,
                                                            const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                            const std::string& message, bool fromSynch) {
    bool ok = true;
    if (!fromSynch) {
        const std::string userId = GWServicesHost::current().lastLoggedInUserId();
        // Runs from the back because entries are erased on the way: with three entries, erasing
        // index 1 moves entry 2 down to a place already visited, and index 0 is unaffected.
        for (size_t i = batch.size(); i-- > 0;) {
            GWHighScoreBatchEntry& entry = *batch[i];
            bool shouldSubmit = false;
            ok = GWHighScoreServicePrivate::localSetHighScore(entry.score, entry.leaderboardId, userId, entry.displayText,
                                                              entry.customData, std::nullopt, false, &shouldSubmit);
            if (!shouldSubmit) batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Runs after the filter, so only entries that are about to be sent change the held
    // attachments. An entry without one clears what its board held.
    for (const auto& entry : batch) {
        if (entry->blob) {
            setPendingBlob(*entry->blob, entry->leaderboardId, entry->score);
        } else {
            removePendingBlob(entry->leaderboardId);
        }
    }
    if (!ok) {
        onFailure.invoke();
        return {};
    }
    return submitHighScoreBatch(batch, silently, onSuccess, onFailure, message.empty() ? kSubmittedHighScores : message);
}

Ref<GWRequestHandle> GWHighScoreService::submitHighScoreBatch(GWHighScoreBatch& batch, bool silently,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                              const std::string& message) {
    // The null test must come first, since the second test dereferences the entry.
    std::erase_if(batch, [](const GWPointer<GWHighScoreBatchEntry>& entry) { return !entry || entry->leaderboardId.empty(); });
    GWHighScoreService* service = sharedInstance();
    if (batch.empty() || !service) {
        onFailure.invoke();
        return {};
    }
    Parameters params(new GWHttpNestedQueryStringWriter);
    params->serialize("high_scores", "entry", batch);
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(message, 4, 1);
    // Success takes a detour through _onBatchAccepted, with the caller's delegate travelling along
    // as `chained`; failure goes straight to the caller and leaves the table and the held
    // attachments alone.
    return service->postAction(kPath, params, GWDelegate(service, &GWHighScoreService::_onBatchAccepted, onSuccess),
                               onFailure, silently ? 0 : 1, notice.get());
}

void GWHighScoreService::_onBatchAccepted(Object* series, Object* chained) {
    _uploadBlobs(series);
    invokeChained(chained, series);
}

void GWHighScoreService::_onSetHighScore(Object* series, Object* chained) { invokeChained(chained, series); }

void GWHighScoreService::_uploadBlobs(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    // A reply of another kind settles nothing, yet _onBatchAccepted still passes it on to the
    // caller.
    if (!series) return;
    // Read once, so all scores of one reply carry the same time.
    const long long now = GWHighScoreServicePrivate::environment().nowUnix();
    for (const Ref<Object>& object : series->objects()) {
        auto* score = dynamic_cast<GWHighScore*>(object.get());
        if (!score || score->leaderboardId().empty()) continue;
        std::optional<GWData> pending = getPendingBlob(score->leaderboardId(), score->score());
        std::optional<std::string> blob;
        if (pending) blob = std::string(pending->begin(), pending->end());
        // A score that comes without its user is credited to the last logged-in player, the same
        // id under which setHighScore wrote it.
        const std::string userId =
            score->user() ? score->user()->userId() : GWServicesHost::current().lastLoggedInUserId();
        // `now` fills the place that setHighScore leaves empty for a fresh score, which is what
        // marks the row as settled. The null pointer stands where the should-submit answer would
        // go: the server already has this score.
        GWHighScoreServicePrivate::localSetHighScore(score->score(), score->leaderboardId(), userId,
                                                     score->storedDisplayText(), score->customData(), blob, now, false,
                                                     nullptr, true);
        removePendingBlob(score->leaderboardId());
    }
}

Ref<GWRequestHandle> GWHighScoreService::sendPendingHighScores(const std::string& userId, const GWDelegate& onSuccess,
                                                               const GWDelegate& onFailure) {
    // Neither delegate runs on the early returns of this method, so a caller must look at the null
    // handle to learn that nothing was sent.
    if (!GWServicesHost::current().isOnline() || !isSendableUserId(userId)) return {};
    // Has to come before the read below, so that rows it assigns to this user are among those
    // sent.
    GWHighScoreServicePrivate::claimNullUserScores(userId);
    GWHighScoreBatch batch;
    for (const GWLocalHighScore& row : GWHighScoreServicePrivate::getPendingHighScores(userId)) {
        std::optional<GWData> blob;
        // An empty stored attachment counts as none; batchSetHighScores then clears the board's
        // held attachment instead of holding zero bytes.
        if (row.blob && !row.blob->empty()) blob = GWData(row.blob->begin(), row.blob->end());
        batch.push_back(GWPointer<GWHighScoreBatchEntry>(
            new GWHighScoreBatchEntry(row.leaderboardId, row.score, row.displayText, row.customData, blob)));
    }
    if (batch.empty()) return {};
    GWHighScoreService* service = sharedInstance();
    if (!service) return {};
    // The rows come from the table, so `fromSynch` skips writing them back and filtering them. On
    // success the series passes _onBatchAccepted, then _onSetHighScore, then `onSuccess`.
    return batchSetHighScores(batch, true, GWDelegate(service, &GWHighScoreService::_onSetHighScore, onSuccess),
                              onFailure, {}, true);
}

void GWHighScoreService::setPendingBlob(const GWData& blob, const std::string& leaderboardId, long long score) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return;
    // Removing first keeps at most one attachment per board, which removePendingBlob relies on
    // when it erases just the first match.
    removePendingBlob(leaderboardId);
    service->mPendingBlobs.push_back({leaderboardId, score, blob});
}

std::optional<GWData> GWHighScoreService::getPendingBlob(const std::string& leaderboardId, long long score) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return std::nullopt;
    for (const GWPendingBlob& pending : service->mPendingBlobs) {
        // Both must match: while a board holds the attachment for 700, a reply for 500 on that
        // board finds nothing. The result is a copy, so it stays valid once the entry is removed.
        if (pending.score == score && pending.leaderboardId == leaderboardId) return pending.blob;
    }
    return std::nullopt;
}

void GWHighScoreService::removePendingBlob(const std::string& leaderboardId) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return;
    auto it = std::find_if(service->mPendingBlobs.begin(), service->mPendingBlobs.end(),
                           [&](const GWPendingBlob& pending) { return pending.leaderboardId == leaderboardId; });
    if (it != service->mPendingBlobs.end()) service->mPendingBlobs.erase(it);
}

}  // namespace gw
