// The road of one request end to end against the loopback Gameweave server, which checks every
// signature with its own HMAC: an unapproved player sends nothing; a device logs in through a service
// action that needs no player; a signed action's reply becomes resources and a paginated series on the
// main thread; each failure status reaches its flow and then the caller; a reply that stops half-way
// times out on the run-loop clock; the poller reads the player's new activities.
#include <gtest/gtest.h>

#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/core/requests/GWPoller.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {
namespace {

const ClassRegistrar<TestChatMessage> kRequestRoadChatMessage("TestChatMessage");
const ClassRegistrar<TestBootstrap> kBootstrap("TestBootstrap");

constexpr int kRoomMessages = 60;

class RequestRoadTest : public RequestRoadFixture {
protected:
    void SetUp() override {
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{"product-key", "product-secret"}};
        gameweave = std::make_unique<server::GameweaveServer>(options);
        // A paged list of chat messages, 25 to a page.
        gameweave->routes().add("GET", "chat_rooms/:room/messages.xml", server::RouteAuth::AccessToken, [](server::ServerRequest& r) {
            const int64_t page = std::stoll(r.params.get("page").value_or("1"));
            const auto info = server::PageInfo::of(kRoomMessages, page, 25);
            server::XmlReplyWriter xml;
            xml.open("resources");
            server::writePaginationHeader(xml, info);
            for (int64_t i = info.currentOffset; i < std::min<int64_t>(info.currentOffset + 25, kRoomMessages); ++i) {
                xml.open("chat_message").field("id", i + 1).field("body", "message " + std::to_string(i + 1));
                xml.field("room_id", r.capture("room")).close();
            }
            return server::ServerReply::xml(xml.close().finish());
        });
        gameweave->start();
        RequestRoadFixture::SetUp();
        TestLoginService::initializeService();
    }
    void TearDown() override {
        host.banners = nullptr;
        gameweave->failures().release();
        RequestRoadFixture::TearDown();
        TestLoginService::shutdownService();
        gameweave->stop();
    }
    std::string serverUrl() override { return gameweave->baseUrl(); }

    // Logs this device in through a service action that needs no player, and takes the token.
    void login() {
        auto params = GWService::Parameters(new GWHttpNestedQueryStringWriter());
        std::string udid = "device-1";
        params->io("udid", udid);
        ASSERT_TRUE(TestLoginService::sharedInstance()->_performAction("bootstrap.xml", params, "POST", caller->success(),
                                                                       caller->failure(), 0, nullptr, false));
        waitForCalls(1);
        ASSERT_EQ(caller->successes.size(), 1u);
        auto* reply = dynamic_cast<TestBootstrap*>(caller->series()->objectAtIndex(0).get());
        ASSERT_TRUE(reply);
        provider->setAccessToken(reply->token(), reply->secret());
        caller->successes.clear();
        caller->onMainThread.clear();
        caller->pendingWhenCalled.clear();
    }
    Ref<GWRequestHandle> roomPage(int page) {
        auto params = GWService::Parameters(new GWHttpNestedQueryStringWriter());
        int p = page;
        params->io("page", p);
        return service().getAction("chat_rooms/7/messages.xml", params, caller->success(), caller->failure(), 0, nullptr);
    }

    std::unique_ptr<server::GameweaveServer> gameweave;
};

TEST_F(RequestRoadTest, AnUnapprovedPlayersActionSendsNothingAndAnswersNil) {
    host.approved = false;
    EXPECT_FALSE(roomPage(1));
    EXPECT_FALSE(TestLoginService::sharedInstance()->_performAction("bootstrap.xml", nullptr, "POST", caller->success(),
                                                                    caller->failure(), 0, nullptr, false));
    loop().advance(5.0);
    EXPECT_EQ(caller->calls(), 0u) << "the nil answer is all the caller hears";
    EXPECT_EQ(gameweave->requestCount(), 0u);
}

TEST_F(RequestRoadTest, ASignedActionBecomesResourcesAndAPaginatedSeriesOnTheMainThread) {
    login();
    ASSERT_TRUE(roomPage(3));
    waitForCalls(1);
    ASSERT_EQ(caller->successes.size(), 1u);
    EXPECT_EQ(caller->onMainThread, std::vector<bool>{true});
    EXPECT_EQ(caller->pendingWhenCalled, std::vector<size_t>{0});

    GWPaginatedSeries* page = caller->series();
    EXPECT_EQ(page->httpResponseStatusCode(), 200);
    ASSERT_EQ(page->count(), 10u);  // 60 messages, 25 a page: the third holds ten
    auto* first = dynamic_cast<TestChatMessage*>(page->objectAtIndex(0).get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resourceId(), "51");
    EXPECT_EQ(first->body(), "message 51");
    EXPECT_EQ(first->roomId(), 7);
    ASSERT_TRUE(page->header());
    EXPECT_EQ(page->header()->currentPage(), 3u);
    EXPECT_EQ(page->header()->totalObjects(), 60u);
    EXPECT_TRUE(page->header()->isLastPageLoaded());

    // The server saw one signed request of the player, reporting the SDK and its session.
    auto handled = gameweave->requests();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[1].status, 200);
    EXPECT_NE(handled[1].userId, 0);
    EXPECT_EQ(handled[1].params.get("session_id"), "session-1");
    EXPECT_EQ(handled[1].params.get("info_client_gameweave_version"), std::to_string(GWCoreHost::kVersionNumber));
}

// The game's banner delegate refuses every notice and keeps their texts.
struct RefusingBanners : GWNotificationDelegate {
    bool implements(Operation) const override { return true; }
    bool isGameweaveNotificationAllowed(GWNotificationData*) override { return false; }
    void handleDisallowedNotification(GWNotificationData* notice) override { texts.push_back(notice->notificationText()); }
    std::vector<std::string> texts;
};

TEST_F(RequestRoadTest, ANoticeInAReplyGoesToTheBannersAndNotAmongTheResources) {
    login();
    RefusingBanners banners;
    host.banners = &banners;
    server::ServerNotice notice;
    notice.text = "Tournament tonight: 100% & more";
    gameweave->state().feed.queueNotice(gameweave->requests().front().userId, notice);
    ASSERT_TRUE(roomPage(1));
    waitForCalls(1);
    host.banners = nullptr;
    ASSERT_EQ(caller->successes.size(), 1u);
    EXPECT_EQ(caller->series()->count(), 25u);
    for (const auto& object : caller->series()->objects()) EXPECT_TRUE(dynamic_cast<TestChatMessage*>(object.get()));
    EXPECT_EQ(banners.texts, std::vector<std::string>{"Tournament tonight: 100% & more"});
}

TEST_F(RequestRoadTest, ASignatureTheServerRefusesIsA401ForTheCaller) {
    login();
    // Another secret for the same key: every signature is wrong.
    provider->destroyAllPendingRequests();
    GWCoreHost::install(nullptr);
    auto forged = GWProvider::providerWithProductKey("product-key", "not-the-secret");
    forged->setAccessToken(provider->getAccessToken(), provider->oauthApi().credentials()->accessTokenSecret());
    host.theProvider = forged.get();
    GWCoreHost::install(&host);
    caller->provider = forged.get();
    ASSERT_TRUE(roomPage(1));
    waitForCalls(1);
    EXPECT_EQ(caller->failures.size(), 1u);
    EXPECT_EQ(gameweave->requests().back().status, 401);
    EXPECT_EQ(host.shown, std::vector<std::string>{std::string("error: ") + GWActionRequest::kUnknownErrorMessage});
    caller->provider = provider.get();
    host.theProvider = provider.get();
    forged->destroyAllPendingRequests();
}

TEST_F(RequestRoadTest, EachFailureStatusReachesItsFlowThenTheCaller) {
    login();
    const std::pair<int, std::string> cases[] = {
        {426, "upgrade: Please update the game"},
        {450, "maintenance: Down for maintenance"},
        {500, std::string("error: ") + GWActionRequest::kTryAgainMessage},
        {430, "credentials: <errors><TwitterCredential>extended_credentials</TwitterCredential></errors>"},
    };
    for (const auto& [status, shown] : cases) {
        SCOPED_TRACE(status);
        host.shown.clear();
        host.dropFlow();
        caller->failures.clear();
        gameweave->failures().set("chat_rooms/7/messages.xml",
                                  server::FailureRule::withStatus(status, shown.substr(shown.find(": ") + 2)).once());
        ASSERT_TRUE(roomPage(1));
        ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
        EXPECT_EQ(host.shown, std::vector<std::string>{shown});
        EXPECT_TRUE(provider->pendingRequests().empty());
    }

    // The credentials flow sends the request again once the player has given them.
    ASSERT_TRUE(host.pendingFlow);
    host.pendingFlow->dispatch();
    host.pendingFlow.reset();
    ASSERT_TRUE(loop().runUntil([&] { return caller->successes.size() == 1; }));
    EXPECT_EQ(caller->series()->count(), 25u);
}

TEST_F(RequestRoadTest, AReplyThatStopsHalfWayTimesOutAndFails) {
    login();
    gameweave->failures().set("chat_rooms/7/messages.xml", server::FailureRule::of(server::FailureRule::Kind::Trickle, 40));
    ASSERT_TRUE(roomPage(1));
    ASSERT_TRUE(loop().runUntil([&] { return gameweave->failures().waiting() == 1; }));
    // The head reaches this end a moment after the server sends it, and bytes received start the idle
    // wait again, so the clock moves past the whole request's limit: whenever they land, it ends there.
    loop().advance(301.0);
    ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
    EXPECT_TRUE(caller->successes.empty());
    EXPECT_TRUE(provider->pendingRequests().empty());

    // Garbage and a reply cut short are failures too.
    for (auto kind : {server::FailureRule::Kind::Garbage, server::FailureRule::Kind::Truncate}) {
        gameweave->failures().set("chat_rooms/7/messages.xml", server::FailureRule::of(kind).once());
        caller->failures.clear();
        ASSERT_TRUE(roomPage(1));
        ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
        EXPECT_TRUE(caller->successes.empty());
    }
}

TEST_F(RequestRoadTest, ThePollerReadsThePlayersNewActivities) {
    login();
    std::vector<Notification> found;
    NotificationCenter::defaultCenter().addObserver(TestChatMessage::kDiscovered, nullptr,
                                                    [&](const Notification& n) { found.push_back(n); });
    auto poller = make<GWPoller>(provider, "users/@me/activities.xml");
    poller->registerResourceClass("TestChatMessage");
    const int64_t me = gameweave->requests().front().userId;
    const int64_t first = gameweave->state().feed.add(me, "chat_message", "<body>one</body>");
    gameweave->state().feed.add(0, "chat_message", "<body>two</body>");

    poller->changePollingFrequency(30.0);
    loop().advance(30.0);
    ASSERT_TRUE(loop().runUntil([&] { return found.size() == 1; }));
    auto* news = dynamic_cast<GWPaginatedSeries*>(found[0].userObject.get());
    ASSERT_TRUE(news);
    ASSERT_EQ(news->count(), 2u);
    EXPECT_EQ(static_cast<TestChatMessage*>(news->objectAtIndex(0).get())->body(), "two");  // newest first
    EXPECT_EQ(poller->resourceTypeFor("TestChatMessage")->lastSeenId(), first + 1);

    // The next poll asks from there and finds nothing new.
    loop().advance(30.0);
    ASSERT_TRUE(loop().runUntil([&] { return !poller->isInPoll() && gameweave->requestCount() == 3; }));
    EXPECT_EQ(gameweave->requests().back().params.get("last_seen_chat_message_id"), std::to_string(first + 1));
    EXPECT_EQ(found.size(), 1u);
    poller->stopPolling();
}

}  // namespace
}  // namespace gw::testing
