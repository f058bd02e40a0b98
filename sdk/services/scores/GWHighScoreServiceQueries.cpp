// The reading side of the score service: pages, ranks, ranges, the map and attachment downloads.
#include "platform/foundation/Log.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "sdk/services/storage/GWS3Response.h"

namespace gw {

namespace {

constexpr const char* kDownloadedHighScores = "Downloaded High Scores";

// The value is taken by copy, so io works on a variable of this function and callers may pass any
// int expression, constants included.
void addInteger(GWService::Parameters& params, const char* name, int value) { params->io(name, value); }

// The caller's two delegates of an attachment download, passed to both of the service's steps.
struct BlobDownloadCallers : Object, GWCallbackable {
    BlobDownloadCallers(const GWDelegate& success, const GWDelegate& failure) : onSuccess(success), onFailure(failure) {}
    GWDelegate onSuccess, onFailure;
};

}  // namespace

// The other getPage overloads end here, each filling in an argument and passing the rest on.
// Optional filters are left out of the query rather than sent empty. Without a shared service the
// answer is null and neither delegate is invoked, so a caller waiting for one of them has to check
// the handle.
Ref<GWRequestHandle> GWHighScoreService::getPage(int page, int pageSize, const std::string& leaderboardId,
                                                 const std::string& comparedToUserId, bool friendsOnly, bool silently,
                                                 unsigned int timeScope, const GWDelegate& onSuccess,
                                                 const GWDelegate& onFailure) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return nullptr;
    Parameters params = GWService::newParameters();
    params->io("leaderboard_id", std::string_view(leaderboardId));
    addInteger(params, "page", page);
    addInteger(params, "page_size", pageSize);
    // Zero leaves the interval out; the overloads without a time scope rely on this by passing 0.
    if (timeScope != 0) params->io("interval", timeScope);
    // The friends filter is two parameters that go together, the flag and the follower, who is
    // named "me" rather than by an id.
    if (friendsOnly) {
        bool yes = true;
        params->io("friends_leaderboard", yes);
        params->io("follower_id", std::string_view("me"));
    }
    if (!comparedToUserId.empty()) params->io("compared_user_id", std::string_view(comparedToUserId));
    params->io("uses_gc", std::string_view(GWGameCenterHost::current().isLoggedIntoGameCenter() ? "1" : "0"));
    Ref<GWNotificationData> notice = GWNotificationData::foreGroundDataWithText(kDownloadedHighScores);
    // Silence reaches the request only as this number, 0 when silent and 2 otherwise; the notice
    // is built and handed over in both cases.
    return service->getAction(kPath, params, onSuccess, onFailure, silently ? 0 : 2, notice.get());
}

Ref<GWRequestHandle> GWHighScoreService::getPage(int page, const std::string& leaderboardId,
                                                 const std::string& comparedToUserId, bool friendsOnly, bool silently,
                                                 unsigned int timeScope, const GWDelegate& onSuccess,
                                                 const GWDelegate& onFailure) {
    return getPage(page, kDefaultPageSize, leaderboardId, comparedToUserId, friendsOnly, silently, timeScope, onSuccess,
                   onFailure);
}

Ref<GWRequestHandle> GWHighScoreService::getPage(int page, const std::string& leaderboardId,
                                                 const std::string& comparedToUserId, bool friendsOnly, bool silently,
                                                 const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getPage(page, kDefaultPageSize, leaderboardId, comparedToUserId, friendsOnly, silently, 0, onSuccess, onFailure);
}

// The empty string stands for no compared player, and compared_user_id is then omitted.
Ref<GWRequestHandle> GWHighScoreService::getPage(int page, const std::string& leaderboardId, bool friendsOnly,
                                                 bool silently, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getPage(page, leaderboardId, std::string(), friendsOnly, silently, onSuccess, onFailure);
}

// This form is not silent. For example, getPage(3, "7", true, s, f) passes down through the
// overloads and sends leaderboard_id 7, page 3, page_size kDefaultPageSize, friends_leaderboard,
// follower_id "me" and uses_gc, with neither interval nor compared_user_id.
Ref<GWRequestHandle> GWHighScoreService::getPage(int page, const std::string& leaderboardId, bool friendsOnly,
                                                 const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    return getPage(page, leaderboardId, friendsOnly, false, onSuccess, onFailure);
}

// Asks for the page around the player: near_user_id takes the place of a page number, so the
// server decides which page that is. Unlike getPage it sends no uses_gc, interval or friends
// filter.
Ref<GWRequestHandle> GWHighScoreService::getPageWithLoggedInUserWithPageSize(int pageSize,
                                                                             const std::string& leaderboardId,
                                                                             bool silently, const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return nullptr;
    Parameters params = GWService::newParameters();
    params->io("leaderboard_id", std::string_view(leaderboardId));
    params->io("near_user_id", std::string_view("me"));
    addInteger(params, "page_size", pageSize);
    Ref<GWNotificationData> notice = GWNotificationData::foreGroundDataWithText(kDownloadedHighScores);
    return service->getAction(kPath, params, onSuccess, onFailure, silently ? 0 : 2, notice.get());
}

Ref<GWRequestHandle> GWHighScoreService::getPageWithLoggedInUserWithPageSize(int pageSize,
                                                                             const std::string& leaderboardId,
                                                                             const GWDelegate& onSuccess,
                                                                             const GWDelegate& onFailure) {
    return getPageWithLoggedInUserWithPageSize(pageSize, leaderboardId, false, onSuccess, onFailure);
}

Ref<GWRequestHandle> GWHighScoreService::getPageWithLoggedInUserForLeaderboard(const std::string& leaderboardId,
                                                                               const GWDelegate& onSuccess,
                                                                               const GWDelegate& onFailure) {
    return getPageWithLoggedInUserWithPageSize(kDefaultPageSize, leaderboardId, onSuccess, onFailure);
}

// Names the player and the across_leaderboards flag but no board, page or page size, so the extent
// of the reply is left to the server. There is no silent form; the message only replaces the
// notice's text, and an empty one falls back to the standard text.
Ref<GWRequestHandle> GWHighScoreService::getAllHighScoresForLoggedInUser(const GWDelegate& onSuccess,
                                                                         const GWDelegate& onFailure,
                                                                         const std::string& message) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return nullptr;
    Parameters params = GWService::newParameters();
    bool yes = true;
    params->io("across_leaderboards", yes);
    params->io("user_id", std::string_view("me"));
    Ref<GWNotificationData> notice =
        GWNotificationData::dataWithText(message.empty() ? kDownloadedHighScores : message, 4, 2);
    return service->getAction(kPath, params, onSuccess, onFailure, 2, notice.get());
}

// The path alone describes the request, and its order differs from the argument order: start and
// delta come before page and page size. For board "42", page 1, page size 25, delta 50 and start
// 1000 the path is leaderboards/42/high_scores/range/1000/50/1/25.xml.
Ref<GWRequestHandle> GWHighScoreService::getDistributedHighScoresAtPage(int page, int pageSize, int scoreDelta,
                                                                        int startScore, const std::string& leaderboardId,
                                                                        const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return nullptr;
    const std::string path = "leaderboards/" + leaderboardId + "/high_scores/range/" + std::to_string(startScore) + "/" +
                             std::to_string(scoreDelta) + "/" + std::to_string(page) + "/" + std::to_string(pageSize) +
                             ".xml";
    return service->getAction(path, Parameters(), onSuccess, onFailure, 0, nullptr);
}

// Only the geolocation flag, the page and the board are sent unconditionally. With no location,
// radius 0 and no map mode, the query holds just those three.
Ref<GWRequestHandle> GWHighScoreService::getHighScoresFromLocation(const std::optional<Location>& location, int radius,
                                                                   int pageIndex, const std::string& leaderboardId,
                                                                   const std::optional<std::string>& userMapMode,
                                                                   const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure) {
    GWHighScoreService* service = sharedInstance();
    if (!service) return nullptr;
    Parameters params = GWService::newParameters();
    bool yes = true;
    params->io("geolocation", yes);
    addInteger(params, "page", pageIndex);
    params->io("leaderboard_id", std::string_view(leaderboardId));
    if (radius != 0) addInteger(params, "radius", radius);
    // Latitude and longitude travel as a pair: both are sent or neither is.
    if (location) {
        double latitude = location->latitude;
        double longitude = location->longitude;
        params->io("lat", latitude);
        params->io("lng", longitude);
    }
    // Absent and empty differ here: no value omits map_me, while an empty string is still passed
    // on.
    if (userMapMode) params->io("map_me", std::string_view(*userMapMode));
    return service->getAction(kPath, params, onSuccess, onFailure, 2, nullptr);
}

Ref<GWRequestHandle> GWHighScoreService::getHighScoresFromLocation(const std::optional<Location>& location, int radius,
                                                                   int pageIndex, const std::string& leaderboardId,
                                                                   const GWDelegate& onSuccess,
                                                                   const GWDelegate& onFailure) {
    return getHighScoresFromLocation(location, radius, pageIndex, leaderboardId, std::nullopt, onSuccess, onFailure);
}

// Three early ends answer null after calling a delegate, so a null handle does not mean failure;
// the delegate tells. A score without an attachment fails, an attachment already in memory
// succeeds at once, and a missing service fails. Otherwise the reply goes to onBlobDownloaded or
// onBlobFailedDownloading, which call the caller's delegates.
Ref<GWRequestHandle> GWHighScoreService::downloadBlobForHighScore(GWHighScore* score, const GWDelegate& onSuccess,
                                                                  const GWDelegate& onFailure) {
    if (!score || !score->hasBlob()) {
        onFailure.invoke();
        return nullptr;
    }
    if (score->blob()) {
        onSuccess.invoke(Ref<GWHighScore>(score));
        return nullptr;
    }
    GWHighScoreService* service = sharedInstance();
    if (!service) {
        onFailure.invoke();
        return nullptr;
    }
    auto callers = make<BlobDownloadCallers>(onSuccess, onFailure);
    // The score travels as the request's user parameter and the caller's delegates as the second
    // argument of both handlers. The URL is dereferenced on the strength of the hasBlob check
    // above.
    return GWCloudStorageService::downloadS3Blob(*score->blobUrl(), score,
                                                 GWDelegate(service, &GWHighScoreService::onBlobDownloaded, callers.get()),
                                                 GWDelegate(service, &GWHighScoreService::onBlobFailedDownloading, callers.get()));
}

// Recovers the score from the response's user parameter and the caller's delegates from the second
// argument. If that argument is not a BlobDownloadCallers there is nobody to tell, and the reply
// ends here.
void GWHighScoreService::onBlobDownloaded(Object* response, Object* callers) {
    auto* next = dynamic_cast<BlobDownloadCallers*>(callers);
    if (!next) return;
    auto* result = dynamic_cast<GWS3Response*>(response);
    auto* score = result ? dynamic_cast<GWHighScore*>(result->userParam()) : nullptr;
    // The score is null whenever the response has the wrong type, so the test stops before result
    // is dereferenced. A buffer that is present but holds zero bytes passes and becomes an empty
    // attachment.
    if (!score || !result->data()) {
        // A reply without the score or its bytes is a failed download, not a score without data.
        logf("GWHighScoreService: an attachment download answered no data");
        next->onFailure.invoke();
        return;
    }
    // The bytes are copied into the score before the caller hears of it, so the delegate receives
    // a score that already has its attachment.
    score->setBlob(GWData(result->data()->begin(), result->data()->end()));
    next->onSuccess.invoke(Ref<GWHighScore>(score));
}

// A 404 means the stored file was not found, so the score server is told before the caller is.
// Other failures, such as a 500, are not reported, because they do not show that the file is gone.
// The caller's onFailure follows either way and gets no argument.
void GWHighScoreService::onBlobFailedDownloading(Object* response, Object* callers) {
    auto* result = dynamic_cast<GWS3Response*>(response);
    if (result && result->statusCode() == 404) reportMissingBlobForHighScore(dynamic_cast<GWHighScore*>(result->userParam()));
    if (auto* next = dynamic_cast<BlobDownloadCallers*>(callers)) next->onFailure.invoke();
}

// Posts with empty delegates, so the outcome reaches nobody. The score's id is part of the path,
// for example high_scores/981/invalidate_blob.xml, which is why a score without one is skipped.
void GWHighScoreService::reportMissingBlobForHighScore(GWHighScore* score) {
    GWHighScoreService* service = sharedInstance();
    if (!score || !service || !score->resourceId()) return;
    service->postAction("high_scores/" + *score->resourceId() + "/invalidate_blob.xml", Parameters(), GWDelegate(),
                        GWDelegate(), 0, nullptr);
}

}  // namespace gw
