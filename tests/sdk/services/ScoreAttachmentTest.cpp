// A score's attachment and place, through a running SDK against the loopback server: the attachment
// goes to the storage at the grant the server hands out with the accepted score and comes back equal;
// an upload that fails is recorded and made once at the next login without the score being sent
// again; a score carries the player's place only when the location tracker has a fix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/location/LocationManager.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "tests/sdk/gameweave/SdkSessionFixture.h"
#include "tests/sdk/services/Outcome.h"

namespace gw::testing {
namespace {

// Paths as the server's request log holds them. The tests count requests by them, and the second
// also names the failure rule for the storage.
constexpr const char* kAttachmentScorePath = "client_applications/@me/high_scores.xml";
constexpr const char* kStoragePath = "storage";

// Keeps the last object a delegate delivered.
struct Captured : Object, GWCallbackable {
    // Holds a reference, so the object can still be examined after the delegate has returned.
    void got(Object* object) { last = Ref<Object>(object); }
    GWDelegate delegate() { return GWDelegate(this, &Captured::got); }
    Ref<Object> last;
};

// Runs the SDK against a server that outlives its restarts. SetUp defines board 21 but does not
// start the SDK, so each test can arrange its own conditions before logging in.
class ScoreAttachmentTest : public SdkSessionFixture {
protected:
    void SetUp() override {
        SdkSessionFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server::LeaderboardRecord every;
        every.id = 21;
        every.name = "Replays";
        every.allowPostingLowerScores = true;
        server->state().scores.defineLeaderboard(every);
        outcome = make<Outcome>();
    }
    // Lets the work left by the shutdown finish before the next login. The server keeps its
    // records and its request log, so request counts carry on across restarts.
    void restart() {
        Gameweave::shutdown();
        loop().runUntilIdle();
        startLoggedIn(false);
    }
    // Posts `score` with `blob` now and waits until the server answered the post and, when one is
    // expected, the storage answered `uploads` uploads in all.
    void post(long long score, const std::optional<GWData>& blob, size_t uploads) {
        // Taken before the score is set, so the wait below ends on a new post and not on an
        // earlier one. In contrast, the uploads argument is a total since the server started.
        const size_t posts = requestsTo(kAttachmentScorePath);
        GWHighScoreService::setHighScore(score, "21", outcome->onSuccess(), outcome->onFailure(),
                                         {.blob = blob, .silently = true});
        // The score is sent only after a delay, so the loop's time has to pass it before the wait
        // can see a request.
        loop().advance(GWHighScoreService::kDispatchDelay);
        ASSERT_TRUE(loop().runUntil([&] {
            // The empty request list matters too: the server may have logged a request whose reply
            // the client has not yet handled.
            return requestsTo(kAttachmentScorePath) > posts && requestsTo(kStoragePath) >= uploads &&
                   GameweaveSession::provider()->pendingRequests().empty();
        }));
        loop().runUntilIdle();
    }
    // Reads the id of the last login at the time of the call, so it is meaningful only once a
    // session has started.
    std::string me() const { return GameweaveUserOptions::lastLoggedInUserId(); }

    Ref<Outcome> outcome;
};

TEST_F(ScoreAttachmentTest, AnAttachmentReachesTheStorageAndDownloadsEqual) {
    startLoggedIn(false);
    GWData replay;
    // The bytes run 0, 7, 14 up to 245, then 1 at i = 36, and repeat after 251 steps. The data
    // thus contains zero bytes and values above 127, which text handling could spoil.
    for (int i = 0; i < 5000; ++i) replay.push_back(static_cast<uint8_t>((i * 7) % 251));
    post(900, replay, 1);

    auto stored = server->state().scores.scores(21);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(stored[0].blobKey);
    // What the storage holds is the stored form the client sent, byte for byte.
    std::optional<std::string> object = server->state().cloud.getObject(*stored[0].blobKey);
    ASSERT_TRUE(object);
    // Compressing the same replay again must give the same bytes as the client sent, since the
    // comparison below is exact.
    std::optional<GWCloudStorageService::Bytes> sent = GWCloudStorageService::compressBlob(replay);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*object, std::string(sent->begin(), sent->end()));
    EXPECT_TRUE(loop().runUntil([&] { return GWHighScoreServicePrivate::getPendingUploads(me()).empty(); }))
        << "the upload's record goes once the storage has the bytes";
    EXPECT_TRUE(GWHighScoreServicePrivate::getPendingHighScores(me()).empty());
    // The local row keeps the attachment uncompressed, found by player, board and score.
    EXPECT_EQ(GWHighScoreServicePrivate::storedBlob(me(), "21", 900), std::string(replay.begin(), replay.end()));

    // Read back through a page of the board, then downloaded from the storage.
    Ref<Captured> page = make<Captured>();
    ASSERT_TRUE(GWHighScoreService::getPage(1, "21", false, true, page->delegate(), outcome->onFailure()));
    ASSERT_TRUE(loop().runUntil([&] { return bool(page->last); }));
    std::vector<Ref<Object>> scores = scoreReplyObjects(page->last.get());
    ASSERT_FALSE(scores.empty());
    // The cast gives null for an object of another type, which the assertion below catches before
    // the score is used.
    Ref<GWHighScore> score(dynamic_cast<GWHighScore*>(scores.back().get()));
    ASSERT_TRUE(score && score->hasBlob());
    Ref<Captured> downloaded = make<Captured>();
    GWHighScoreService::downloadBlobForHighScore(score.get(), downloaded->delegate(), outcome->onFailure());
    // Ends on a failure as well, so a refused download shows at once in the check below instead of
    // using up the wait.
    ASSERT_TRUE(loop().runUntil([&] { return bool(downloaded->last) || outcome->failures > 0; }));
    // The download fills in the score object that was passed, so the bytes are read from there and
    // not from the captured object.
    ASSERT_TRUE(score->blob());
    EXPECT_EQ(*score->blob(), replay);
}

TEST_F(ScoreAttachmentTest, AFailedUploadIsMadeOnceAtTheNextLoginAndTheScoreIsNotSentAgain) {
    startLoggedIn(false);
    // Has a zero byte before its end, so a copy that treats it as a C string would lose the tail.
    const GWData replay{'m', 'o', 'v', 'e', 's', 0, 9};
    // Only the storage refuses. The score post still succeeds, which leaves a settled score with
    // an upload outstanding.
    server->failures().set(kStoragePath, server::FailureRule::withStatus(503));
    post(40, replay, 1);
    // Lifted before the restart, so the upload made at the next login can succeed.
    server->failures().clearAll();
    auto stored = server->state().scores.scores(21);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(server->state().cloud.getObject(*stored[0].blobKey)) << "the storage refused it";
    ASSERT_EQ(GWHighScoreServicePrivate::getPendingUploads(me()).size(), 1u);
    EXPECT_TRUE(GWHighScoreServicePrivate::getPendingHighScores(me()).empty()) << "the score itself is settled";

    restart();
    // The client asks for a fresh grant by the score's id on the server; for id 5 the path would
    // be high_scores/5/blob_upload_parameters.xml.
    const std::string regrant = "high_scores/" + std::to_string(stored[0].id) + "/blob_upload_parameters.xml";
    // The total of 2 is the refused upload and the repeated one, since refused requests are
    // counted too.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo(kStoragePath) >= 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(requestsTo(regrant), 1u);
    EXPECT_EQ(requestsTo(kAttachmentScorePath), 1u) << "the score went once";
    EXPECT_EQ(server->state().scores.scores(21).size(), 1u);
    std::optional<std::string> object = server->state().cloud.getObject(*stored[0].blobKey);
    ASSERT_TRUE(object);
    EXPECT_EQ(GWCloudStorageService::uncompressBlob(GWCloudStorageService::Bytes(object->begin(), object->end())), replay);
    EXPECT_TRUE(loop().runUntil([&] { return GWHighScoreServicePrivate::getPendingUploads(me()).empty(); }));

    // A second login with no upload on record. The extra second gives a stray upload time to show
    // before the counts are compared.
    restart();
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(requestsTo(kStoragePath), 2u) << "nothing is uploaded twice";
    EXPECT_EQ(requestsTo(regrant), 1u);
}

TEST_F(ScoreAttachmentTest, AnAttachmentTooLargeToGoNowStaysInTheLocalRow) {
    startLoggedIn(false);
    // One byte over the limit, the smallest size that is not uploaded at once.
    const GWData large(GWHighScoreService::kMaxImmediateBlobBytes + 1, 'L');
    // With 0 the upload condition holds from the start, so this waits for the score post alone,
    // and the count below shows that no upload went with it.
    post(77, large, 0);
    EXPECT_TRUE(GWHighScoreServicePrivate::getPendingHighScores(me()).empty());
    EXPECT_EQ(requestsTo(kStoragePath), 0u);
    EXPECT_EQ(GWHighScoreServicePrivate::storedBlob(me(), "21", 77), std::string(large.begin(), large.end()));
}

TEST_F(ScoreAttachmentTest, TheServerGrantsAnUploadOnlyForThePlayersOwnScore) {
    startLoggedIn(false);
    post(12, std::nullopt, 0);
    const int64_t own = server->state().scores.scores(21).front().id;
    const int64_t other = server->state().users.create("Rival").id;
    // Put straight into the server's records, so the rival needs no session of their own.
    const int64_t theirs = server->state().scores.post(other, 21, 30, std::nullopt, std::nullopt)->id;
    // The player's own score is granted, another's is forbidden, an unknown id is not found, and
    // an id that is not a number is a bad request.
    struct Case {
        std::string id;
        int status;
    } cases[] = {{std::to_string(own), 200}, {std::to_string(theirs), 403}, {"999999", 404}, {"x", 400}};
    GWHighScoreService* service = GWHighScoreService::sharedInstance();
    ASSERT_TRUE(service);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = "high_scores/" + c.id + "/blob_upload_parameters.xml";
        // Both delegates are empty because the outcome is read from the server's request log. The
        // ids differ, so each path is requested once.
        service->postAction(path, GWService::Parameters(new GWHttpNestedQueryStringWriter), GWDelegate(), GWDelegate(), 0,
                            nullptr);
        ASSERT_TRUE(loop().runUntil([&] { return requestsTo(path) == 1; }));
        int status = 0;
        for (const auto& r : server->requests())
            if (r.path == path) status = r.status;
        EXPECT_EQ(status, c.status);
    }
    // This score was posted without an attachment, so its key can only come from the grant.
    EXPECT_TRUE(server->state().scores.score(own)->blobKey) << "a granted score announces its attachment";
    EXPECT_FALSE(server->state().scores.score(theirs)->blobKey);
}

TEST_F(ScoreAttachmentTest, AScoreCarriesThePlayersPlaceOnlyWhenOneIsKnown) {
    struct Case {
        const char* name;
        std::optional<Location> position;
    } cases[] = {{"located", Location{48.8566, 2.3522, 10, {}}}, {"not determined", std::nullopt}};
    // Raised before each post, giving 101 and 102, so each round can find its own record among the
    // board's scores.
    long long value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the position of the round before, without which the second case would still have
        // a place.
        LocationService::shared().reset();
        if (c.position) {
            ASSERT_TRUE(LocationService::shared().setPosition(c.position));
        }
        startLoggedIn(false);
        if (c.position) {
            // The fix arrives some time after the start. A score posted before it would go without
            // coordinates and fail the located case.
            ASSERT_TRUE(loop().runUntil([] { return GameweaveLocation::getUserLocation().has_value(); }));
        }
        post(++value, std::nullopt, 0);
        // The log holds the posts of both rounds, so the loop runs to the end and keeps the
        // latest.
        std::optional<server::HandledRequest> sent;
        for (const auto& r : server->requests())
            if (r.path == kAttachmentScorePath && r.method == "POST") sent = r;
        ASSERT_TRUE(sent);
        std::optional<server::ScoreRecord> stored;
        for (const auto& s : server->state().scores.scores(21))
            if (s.score == value) stored = s;
        ASSERT_TRUE(stored);
        if (c.position) {
            // Coordinates travel as text with six decimals, so 48.8566 is sent as 48.856600, and
            // the server reads back the same number.
            EXPECT_EQ(sent->params.get("lat"), std::optional<std::string>("48.856600"));
            EXPECT_EQ(sent->params.get("lng"), std::optional<std::string>("2.352200"));
            ASSERT_TRUE(stored->latitude && stored->longitude);
            EXPECT_DOUBLE_EQ(*stored->latitude, 48.8566);
            EXPECT_DOUBLE_EQ(*stored->longitude, 2.3522);
        } else {
            EXPECT_FALSE(sent->params.has("lat"));
            EXPECT_FALSE(sent->params.has("lng"));
            EXPECT_FALSE(stored->latitude);
        }
        // Ends the session inside the loop, so the next round starts the SDK afresh with its own
        // location state.
        Gameweave::shutdown();
        loop().runUntilIdle();
    }
}

}  // namespace
}  // namespace gw::testing
