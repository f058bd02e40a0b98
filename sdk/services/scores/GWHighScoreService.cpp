/*
 * Takes scores from the game, stores them locally, sends them to the server in batches and uploads
 * their attachments. setHighScore queues a score and dispatchPendingScores sends the queue;
 * batchSetHighScores and sendPendingHighScores send whole batches. All of these go through the
 * first submitHighScoreBatch, which wraps the batch in a GWGameCenterHighScore that calls the
 * second overload to post it. The reply comes back to _uploadBlobs, which matches scores to the
 * attachments waiting in mPendingBlobs. Attachments are recorded before they are uploaded, and
 * sendPendingBlobUploads repeats the recorded ones.
 */
#include "sdk/services/scores/GWHighScoreService.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWAbridgedHighScore.h"
#include "sdk/services/scores/GWGameCenterHighScore.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "sdk/services/storage/GWS3Response.h"
#include "sdk/services/storage/GWS3UploadParameters.h"

namespace gw {

namespace {

constexpr const char* kNewHighScore = "New high score!";
constexpr const char* kSavedLocally = "New high score! Saving locally.";
constexpr const char* kSubmittedHighScores = "Submitted High Scores";

// The online flag tells the state of the host, not whether the score was queued: a deferred score
// set while online takes the first branch with the "Saving locally" text.
void showScoreNotice(const std::string& text, bool online) {
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(text, 4, 4);
    notice->setImageName("HighScoreNotificationIcon.png");
    if (online) {
        GWNotification::sharedInstance().setDefaultBackgroundNotice(notice, GWNotificationStatusSuccess);
    } else {
        GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
    }
}

// Reports `batch` to Game Center alone when the player has not approved the SDK but is signed in
// there; the caller's delegates hear that report too.
void reportToGameCenterOnlyIfUnapproved(const GWHighScoreBatch& batch, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure) {
    if (GWServicesHost::current().hasUserApprovedWeave() || !GWGameCenterHost::current().isLoggedIntoGameCenter())
        return;
    make<GWSubmitHighScoreToGameCenterOnly>()->submitToGameCenterOnlyWithScores(batch, onSuccess, onFailure);
}

// Treats an empty stored blob as none, so has_blob is sent as false for it. The post key is left
// unset; a caller that wants one adds it afterwards.
GWPointer<GWHighScoreBatchEntry> entryOf(const GWLocalHighScore& row) {
    std::optional<GWData> blob;
    if (row.blob && !row.blob->empty()) blob = GWData(row.blob->begin(), row.blob->end());
    return GWPointer<GWHighScoreBatchEntry>(
        new GWHighScoreBatchEntry(row.leaderboardId, row.score, row.displayText, row.customData, blob));
}

// Calls the delegate that was chained behind a handler. Anything that is not a GWDelegateChained,
// null included, is ignored.
void invokeChained(Object* chained, Object* result) {
    if (auto* next = dynamic_cast<GWDelegateChained*>(chained)) next->invokeWith(result);
}

}  // namespace

GWHighScoreService::~GWHighScoreService() {
    // The dispatch scheduled in setHighScore holds a bare pointer to this service, so it has to be
    // cancelled before the object is gone.
    RunLoop::main().cancelPerforms(this);
    GWHighScoreServicePrivate::teardownOfflineSupport();
}

// Ties reply element names to the class names they are built as. The upload parameters can be
// nested in a score or stand as a member of the series that _onUploadGranted reads.
void GWHighScoreService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource(GWHighScore::kResourceName, "GWHighScore");
    map->addResource(GWAbridgedHighScore::kResourceName, "GWAbridgedHighScore");
    map->addResource("blob_upload_parameters", "GWS3UploadParameters");
}

// Stores the score locally, then queues it for the server when the store asks for it and the host
// is online. The delegates are told the outcome of the local store; the server's answer does not
// reach them.
void GWHighScoreService::setHighScore(long long score, const std::string& leaderboardId, const GWDelegate& onSuccess,
                                      const GWDelegate& onFailure, const GWHighScorePostOptions& options) {
    const GWNullableString& displayText = options.displayText;
    const GWNullableString& customData = options.customData;
    const std::optional<GWData>& blob = options.blob;
    GWServicesHost& host = GWServicesHost::current();
    // Only board and score go into this entry, as submitToGameCenterOnlyWithScores reads nothing
    // else.
    reportToGameCenterOnlyIfUnapproved({GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry(leaderboardId, score, {}, {}, {}))},
                                       onSuccess, onFailure);
    bool shouldSubmit = false;
    std::optional<std::string> blobText;
    if (blob) blobText = std::string(blob->begin(), blob->end());
    const bool ok = GWHighScoreServicePrivate::localSetHighScore(
        score, leaderboardId, host.lastLoggedInUserId(),
        {.displayText = displayText, .customData = customData, .blob = blobText}, &shouldSubmit);
    GWHighScoreService* service = sharedInstance();
    if (shouldSubmit) {
        const bool online = host.isOnline();
        // Stays the text unless the score is queued below, so a deferred score, an offline host
        // and an absent service all announce a local save.
        std::string text = kSavedLocally;
        if (!options.deferred && online && service) {
            // A larger attachment is not held in memory for the reply. Its entry still says
            // has_blob, and _uploadBlobs then finds nothing pending and keeps the bytes from the
            // stored row.
            if (blob && blob->size() <= kMaxImmediateBlobBytes) {
                setPendingBlob(*blob, leaderboardId, score);
            } else {
                // Drops an older attachment of this board. Otherwise setting the same score again
                // without an attachment would match the old one and upload it.
                removePendingBlob(leaderboardId);
            }
            GWPointer<GWHighScoreBatchEntry> entry(new GWHighScoreBatchEntry(leaderboardId, score, displayText, customData, blob));
            // Asked for with the same user, board and score as in sendPendingHighScores, so that a
            // later resend of the stored row carries the same key.
            entry->postKey = GWHighScoreServicePrivate::postKeyFor(host.lastLoggedInUserId(), leaderboardId, score);
            service->mPendingScores.push_back(entry);
            // Each new score restarts the delay: three scores, each set less than kDispatchDelay
            // after the one before, leave as one batch of three, kDispatchDelay after the last.
            // The cancel covers everything scheduled for the service, so other delayed work must
            // not use it as target.
            RunLoop::main().cancelPerforms(service);
            // Not retained: the service's destruction cancels the dispatch (a retained service released by
            // the run loop's own teardown would be destroyed under the loop's lock).
            RunLoop::main().performAfterDelay(kDispatchDelay, [service] { service->dispatchPendingScores(); }, service);
            text = kNewHighScore;
        }
        if (!options.silently) showScoreNotice(text, online);
    }
    if (ok) {
        onSuccess.invoke();
    } else {
        onFailure.invoke();
    }
}

void GWHighScoreService::dispatchPendingScores() {
    GWHighScoreBatch batch;
    // The swap empties the queue before anything is sent, so a score queued during the submission
    // starts a new batch and none is sent twice.
    batch.swap(mPendingScores);
    // Silent, because setHighScore has already dealt with the notice. The empty delegates mean
    // nobody is told of the reply; setHighScore has given its caller the local result.
    submitHighScoreBatch(batch, {.silently = true}, GWDelegate(this, &GWHighScoreService::_onSetHighScore, GWDelegate()),
                         GWDelegate());
}

// With fromSynch the entries come from the local table, so they are neither stored again nor given
// keys here. Without it each entry is stored first, and those the store does not want sent are
// erased from the caller's vector. Entries must not be null, as they are dereferenced unchecked.
Ref<GWRequestHandle> GWHighScoreService::batchSetHighScores(GWHighScoreBatch& batch, const GWScoreBatchOptions& options,
                                                            const GWDelegate& onSuccess, const GWDelegate& onFailure,
                                                            bool fromSynch) {
    reportToGameCenterOnlyIfUnapproved(batch, onSuccess, onFailure);
    bool ok = true;
    if (!fromSynch) {
        const std::string userId = GWServicesHost::current().lastLoggedInUserId();
        // Runs backwards because entries are erased on the way: with three entries, erasing index
        // 1 moves the last one to index 1, and that one has already been handled. Counting up
        // would skip it.
        for (size_t i = batch.size(); i-- > 0;) {
            GWHighScoreBatchEntry& entry = *batch[i];
            bool shouldSubmit = false;
            ok = GWHighScoreServicePrivate::localSetHighScore(
                entry.score, entry.leaderboardId, userId,
                {.displayText = entry.displayText, .customData = entry.customData}, &shouldSubmit);
            if (!shouldSubmit) batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Keys are made after the loop above, so entries that were dropped get none.
        for (const auto& entry : batch)
            entry->postKey = GWHighScoreServicePrivate::postKeyFor(userId, entry->leaderboardId, entry->score);
    }
    // Parks the attachments where _uploadBlobs looks for them when the reply comes. There is one
    // place per board, so with several entries for a board the last one decides what waits there.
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
    return submitHighScoreBatch(
        batch, {.silently = options.silently, .message = options.message.empty() ? kSubmittedHighScores : options.message},
        onSuccess, onFailure);
}

// An empty batch ends in success here, since GWGameCenterHighScore answers it without posting.
// With no service the caller hears failure at once.
Ref<GWRequestHandle> GWHighScoreService::submitHighScoreBatch(GWHighScoreBatch& batch, const GWScoreBatchOptions& options,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWHighScoreService* service = sharedInstance();
    if (!service) {
        onFailure.invoke();
        return {};
    }
    Ref<GWGameCenterHighScore> mirrored = GWGameCenterHighScore::initWithSeries(batch);
    mirrored->setSilently(options.silently);
    // An empty message is not passed on, so the mirrored report shows no notice for an empty batch
    // and uses its default text otherwise.
    if (!options.message.empty()) mirrored->setMessage(options.message);
    // _uploadBlobs is passed separately from the caller's delegates because it needs the server's
    // reply even when the Game Center side fails.
    return mirrored->submitOnSuccess(onSuccess, onFailure, GWDelegate(service, &GWHighScoreService::_uploadBlobs));
}

Ref<GWRequestHandle> GWHighScoreService::submitHighScoreBatch(GWHighScoreBatch& batch,
                                                              const std::map<std::string, uint32_t>& gameCenterDates,
                                                              const GWScoreBatchOptions& options,
                                                              const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // Null entries and entries without a board are removed from the vector passed in. If none
    // remain, the caller hears failure, unlike the overload above, where a batch that starts empty
    // succeeds.
    std::erase_if(batch, [](const GWPointer<GWHighScoreBatchEntry>& entry) { return !entry || entry->leaderboardId.empty(); });
    GWHighScoreService* service = sharedInstance();
    if (batch.empty() || !service) {
        onFailure.invoke();
        return {};
    }
    // Boards that were not reported to Game Center have no date in the map, and their entries keep
    // whatever date they had.
    for (auto& entry : batch) {
        auto date = gameCenterDates.find(entry->leaderboardId);
        if (date != gameCenterDates.end()) entry->gameCenterDate = date->second;
    }
    Parameters params = GWService::newParameters();
    params->serialize("high_scores", "entry", batch);
    // Where the scores were made, when the location tracker has a fix.
    if (std::optional<Location> place = GWServicesHost::getUserLocation()) {
        char latitude[64];
        char longitude[64];
        // Writes six decimals, so 52.5 becomes "52.500000". The longest value in range,
        // "-180.000000", has 11 characters and fits the buffer easily.
        std::snprintf(latitude, sizeof latitude, "%f", place->latitude);
        std::snprintf(longitude, sizeof longitude, "%f", place->longitude);
        std::string latitudeText = latitude;
        std::string longitudeText = longitude;
        params->io("lat", latitudeText);
        params->io("lng", longitudeText);
    }
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(options.message, 4, 1);
    return service->postAction(kPath, params, onSuccess, onFailure, options.silently ? 0 : 1, notice.get());
}

// Passes the reply on to the delegate chained behind it, which in sendPendingHighScores is the
// caller's onSuccess.
void GWHighScoreService::_onSetHighScore(Object* series, Object* chained) { invokeChained(chained, series); }

// Settles each score of the reply locally. When its attachment is waiting and the server sent both
// an id and upload parameters, the upload is recorded and started; otherwise the row is rewritten
// with its attachment kept. A reply that is not a GWPaginatedSeries is ignored.
void GWHighScoreService::_uploadBlobs(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (!series) return;
    // Read once, so that all scores of one reply get the same server date.
    const long long now = GWHighScoreServicePrivate::environment().nowUnix();
    for (const Ref<Object>& object : series->objects()) {
        auto* score = dynamic_cast<GWHighScore*>(object.get());
        if (!score || score->leaderboardId().empty()) continue;
        // A reply score without a user is taken to belong to the last player logged in, since the
        // local rows are kept per user.
        const std::string userId =
            score->user() ? score->user()->userId() : GWServicesHost::current().lastLoggedInUserId();
        std::optional<GWData> pending = getPendingBlob(score->leaderboardId(), score->score());
        if (pending && score->blobUploadParameters() && score->resourceId()) {
            const std::string bytes(pending->begin(), pending->end());
            // Recorded before the upload starts, so that an upload that fails or is cut short can
            // be repeated by sendPendingBlobUploads. When the recording fails, the upload is still
            // tried once.
            if (!GWHighScoreServicePrivate::settleWithPendingUpload(score->score(), score->leaderboardId(), userId,
                                                                     score->storedDisplayText(), score->customData(),
                                                                     bytes, now, *score->resourceId()))
                logf("GWHighScoreService: the attachment of score %s could not be recorded", score->resourceId()->c_str());
            uploadBlob(*pending, score);
        } else {
            // An attachment too large to go with the score stays in the row it was stored in: rewriting
            // the row without it would lose the only copy of the player's attachment (the server was
            // told has_blob and the next pending send still carries it).
            std::optional<std::string> blob;
            // An attachment that was waiting but got no upload parameters ends up here too, and
            // its bytes go back into the row.
            if (pending) blob = std::string(pending->begin(), pending->end());
            else blob = GWHighScoreServicePrivate::storedBlob(userId, score->leaderboardId(), score->score());
            GWHighScoreServicePrivate::localSetHighScore(score->score(), score->leaderboardId(), userId,
                                                         {.displayText = score->storedDisplayText(),
                                                          .customData = score->customData(),
                                                          .blob = blob,
                                                          .serverDate = now});
        }
        // Done in both branches, as the bytes are now in the upload record or the row. The pending
        // value used above is a copy, so removing the waiting one does not touch it.
        removePendingBlob(score->leaderboardId());
    }
}

void GWHighScoreService::uploadBlob(const GWData& blob, GWHighScore* score) {
    GWHighScoreService* service = sharedInstance();
    if (!service || !score || !score->blobUploadParameters()) return;
    // The argument may be this score's own blob, as in _onUploadGranted. setBlob takes its
    // parameter by value, so the bytes are copied before the old ones are replaced, and the
    // reference stays good for the upload below.
    score->setBlob(blob);
    // The score travels as the user parameter, which is how onBlobUploaded and onBlobUploadFailed
    // learn which one the response is about.
    GWCloudStorageService::uploadS3Blob(blob, score->blobUploadParameters(), score,
                                        GWDelegate(service, &GWHighScoreService::onBlobUploaded),
                                        GWDelegate(service, &GWHighScoreService::onBlobUploadFailed));
}

void GWHighScoreService::onBlobUploaded(Object* response) {
    auto* result = dynamic_cast<GWS3Response*>(response);
    auto* score = result ? dynamic_cast<GWHighScore*>(result->userParam()) : nullptr;
    // The recorded upload is removed only here, after success. A response without a score or an id
    // leaves the record in place, and the attachment is sent again.
    if (score && score->resourceId()) GWHighScoreServicePrivate::removePendingUpload(*score->resourceId());
}

void GWHighScoreService::onBlobUploadFailed(Object* response) {
    // The recorded upload stays for the next login.
    auto* result = dynamic_cast<GWS3Response*>(response);
    auto* score = result ? dynamic_cast<GWHighScore*>(result->userParam()) : nullptr;
    logf("GWHighScoreService: the attachment of score %s was not uploaded (status %d); it is tried again later",
         score && score->resourceId() ? score->resourceId()->c_str() : "?", result ? result->statusCode() : 0);
}

void GWHighScoreService::sendPendingBlobUploads(const std::string& userId) {
    GWHighScoreService* service = sharedInstance();
    if (!service || !GWServicesHost::current().isOnline() || !isSendableUserId(userId)) return;
    // Each recorded attachment asks the server for a new upload grant: the grant of the failed upload
    // came with the score's reply and is not stored, so without a new one the attachment of a score
    // the server already holds would never be uploaded (the player's attachment lost).
    for (const GWPendingBlobUpload& upload : GWHighScoreServicePrivate::getPendingUploads(userId)) {
        Ref<GWHighScore> score = make<GWHighScore>();
        // This score is only a carrier for the id and bytes until _onUploadGranted gets it back;
        // board, value and user stay unset.
        score->setResourceId(upload.highScoreId);
        score->setBlob(GWData(upload.blob.begin(), upload.blob.end()));
        // The failure delegate is empty because nothing needs undoing: the record is still stored,
        // and the next call of sendPendingBlobUploads asks again.
        service->postAction("high_scores/" + upload.highScoreId + "/blob_upload_parameters.xml",
                            GWService::newParameters(),
                            GWDelegate(service, &GWHighScoreService::_onUploadGranted, score.get()), GWDelegate(), 0,
                            nullptr);
    }
}

void GWHighScoreService::_onUploadGranted(Object* result, Object* object) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    auto* score = dynamic_cast<GWHighScore*>(object);
    // The blob is checked because it is dereferenced below.
    if (!series || !score || !score->blob()) return;
    for (const Ref<Object>& member : series->objects()) {
        if (auto* parameters = dynamic_cast<GWS3UploadParameters*>(member.get())) {
            score->setBlobUploadParameters(parameters);
            uploadBlob(*score->blob(), score);
            // Stops at the first upload parameters, so one grant reply starts one upload at most.
            return;
        }
    }
}

// Sends what the local table still holds for the server, after the Game Center catch-up and the
// claiming of scores stored without a user. An empty handle with neither delegate called means
// that the host is offline, the user id cannot be sent, there is no service or nothing is pending.
Ref<GWRequestHandle> GWHighScoreService::sendPendingHighScores(const std::string& userId, const GWDelegate& onSuccess,
                                                               const GWDelegate& onFailure) {
    GWServicesHost& host = GWServicesHost::current();
    if (!host.isOnline() || !isSendableUserId(userId)) return {};
    GWHighScoreService* service = sharedInstance();
    if (!service) return {};
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    // The rows sent here carry no post key, since entryOf sets none and fromSynch keeps
    // batchSetHighScores from adding one.
    if (gameCenter.isLoggedIntoGameCenter() && !host.isSynchedWithGameCenterLeaderboards()) {
        // Once: the local scores of every mirrored board, so that Game Center holds them too.
        GWHighScoreBatch catchUp;
        for (const std::string& board : gameCenter.mirroredLeaderboardIds())
            for (const GWLocalHighScore& row : GWHighScoreServicePrivate::getHighScoresLocal(board))
                catchUp.push_back(entryOf(row));
        if (!catchUp.empty())
            batchSetHighScores(catchUp, {.silently = true},
                               GWDelegate(service, &GWHighScoreService::_onSetHighScore, GWDelegate()), GWDelegate(),
                               true);
        host.setSynchWithGameCenterLeaderboards(true);
    }
    // Comes before getPendingHighScores, so that claimed scores are in the batch below. Claiming
    // can leave a user with several pending scores on a board, hence the cut to the best one for
    // each board claimed.
    for (const std::string& board : GWHighScoreServicePrivate::claimNullUserScores(userId))
        GWHighScoreServicePrivate::keepOnlyBestPending(userId, board);
    GWHighScoreServicePrivate::dropSettledPostKeys(userId);
    GWHighScoreBatch batch;
    for (const GWLocalHighScore& row : GWHighScoreServicePrivate::getPendingHighScores(userId)) {
        batch.push_back(entryOf(row));
        // The key this row was sent with before, if it was: the server then answers the score it stored.
        batch.back()->postKey = GWHighScoreServicePrivate::postKeyFor(userId, row.leaderboardId, row.score);
    }
    // Stands before the empty check on purpose: attachments can still be waiting when every score
    // has already reached the server.
    sendPendingBlobUploads(userId);
    if (batch.empty()) return {};
    // Passes true for fromSynch, because these rows are already in the local table and got their
    // keys in the loop above.
    return batchSetHighScores(batch, {.silently = true},
                              GWDelegate(service, &GWHighScoreService::_onSetHighScore, onSuccess), onFailure, true);
}

void GWHighScoreService::setPendingBlob(const GWData& blob, const std::string& leaderboardId, long long score) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return;
    // Keeps the list at one attachment per board at most, which removePendingBlob relies on when
    // it erases a single match.
    removePendingBlob(leaderboardId);
    service->mPendingBlobs.push_back({leaderboardId, score, blob});
}

std::optional<GWData> GWHighScoreService::getPendingBlob(const std::string& leaderboardId, long long score) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return std::nullopt;
    for (const GWPendingBlob& pending : service->mPendingBlobs) {
        // Both board and score must match: with an attachment waiting for score 900, a reply for
        // 800 on the same board gets none. The bytes are returned as a copy.
        if (pending.score == score && pending.leaderboardId == leaderboardId) return pending.blob;
    }
    return std::nullopt;
}

void GWHighScoreService::removePendingBlob(const std::string& leaderboardId) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return;
    auto it = std::find_if(service->mPendingBlobs.begin(), service->mPendingBlobs.end(),
                           [&](const GWPendingBlob& pending) { return pending.leaderboardId == leaderboardId; });
    // Erases one element, which is enough because setPendingBlob never leaves two for a board. A
    // board with nothing waiting is left as it is.
    if (it != service->mPendingBlobs.end()) service->mPendingBlobs.erase(it);
}

}  // namespace gw
