// The poller on the run loop's virtual clock against a server on loopback: periods, the one queued
// poll, stopping and resuming, the new-since ids and their notifications.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "sdk/core/requests/GWPoller.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/FakeHttpServer.h"

namespace gw::testing {
namespace {

// Makes the class known by name before any test runs; the poller is handed only that string and
// has to find the class through it.
const ClassRegistrar<TestChatMessage> kPollerChatMessage("TestChatMessage");

// Ties one poller to a loopback server. Tests move time with advance() and then call settle(),
// because a tick only sends the request and the reply still has to come back over the socket.
class PollerTest : public RequestRoadFixture {
protected:
    std::string serverUrl() override { return server.baseUrl(); }
    void SetUp() override {
        RequestRoadFixture::SetUp();
        // Polling needs a login: without these credentials pollNow() sends nothing, as the last
        // test shows.
        provider->setAccessToken("access", "access-secret");
        poller = make<GWPoller>(provider, "users/@me/activities.xml");
        poller->registerResourceClass("TestChatMessage");
        NotificationCenter::defaultCenter().addObserver(TestChatMessage::kDiscovered, nullptr,
                                                        [this](const Notification& n) { discovered.push_back(n); });
        NotificationCenter::defaultCenter().addObserver(GWPollingFailedNotification, nullptr,
                                                        [this](const Notification& n) { failed.push_back(n); });
        // Runs on a server thread, hence the lock. The text is read afresh for each request, so
        // setReply() affects the next poll without registering the route again.
        server.on("/users/@me/activities.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(replyMutex);
            res.set_content(reply, "application/xml");
        });
    }
    // The order matters: stop the timer so that no further tick starts a poll, let the outstanding
    // one finish, and only then release the poller and take down what it runs on.
    void TearDown() override {
        poller->stopPolling();
        loop().runUntil([&] { return !poller->isInPoll(); });
        poller.reset();
        RequestRoadFixture::TearDown();
    }
    void setReply(std::string text) {
        std::lock_guard lock(replyMutex);
        reply = std::move(text);
    }
    // Runs the loop until the poller has no request outstanding.
    void settle() { ASSERT_TRUE(loop().runUntil([&] { return !poller->isInPoll(); })); }
    // One entry for each request the server has seen, in order of arrival, including those of
    // other pollers in the same test.
    std::vector<std::string> lastSeenSent() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.param("last_seen_chat_message_id"));
        return out;
    }

    test::FakeHttpServer server;
    Ref<GWPoller> poller;
    std::mutex replyMutex;
    std::string reply = "<resources/>";
    std::vector<Notification> discovered, failed;
};

TEST_F(PollerTest, PollsAtItsPeriodOnlyAfterTheFirstTickAndStopsAtZero) {
    poller->changePollingFrequency(30.0);
    EXPECT_EQ(poller->getPollingFrequency(), 30.0);
    loop().advance(29.0);
    EXPECT_EQ(server.requestCount(), 0u);  // no poll at once
    loop().advance(1.0);
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
    loop().advance(30.0);
    settle();
    EXPECT_EQ(server.requestCount(), 2u);

    // A period of 0 turns the timer off; the 120 seconds that follow would otherwise have held
    // four ticks.
    poller->changePollingFrequency(0);
    EXPECT_EQ(poller->getPollingFrequency(), 0.0);
    loop().advance(120.0);
    EXPECT_EQ(server.requestCount(), 2u);

    // Resumed at the host's default period.
    poller->resetToDefaultPollingFrequency();
    EXPECT_EQ(poller->getPollingFrequency(), double(GWCoreHost::kDefaultPollingFrequency));
    loop().advance(GWCoreHost::kDefaultPollingFrequency);
    settle();
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(PollerTest, TicksWhileAPollIsOutstandingCollapseIntoOneQueuedPoll) {
    // A held request is still received and counted but gets no reply, which keeps the poll
    // outstanding for as long as the test needs.
    server.hold("/users/@me/activities.xml");
    poller->pollNow();
    // Waits until the first request has reached the server, so that the next two calls surely meet
    // a poll under way.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    poller->pollNow();
    poller->pollNow();
    EXPECT_TRUE(poller->isPollQueued());
    server.release();  // the held reply is not XML: the poll fails, then the queued one goes out
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 2 && !poller->isInPoll(); }));
    // Gives a wrongly queued third poll time to show itself: three calls must end as two requests.
    loop().advance(0.5);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(failed.size(), 2u);  // both replies were the held one's
}

TEST_F(PollerTest, NewSinceIdsAndDiscoveryNotifications) {
    // No class registered: no parameter of its own.
    auto bare = make<GWPoller>(provider, "users/@me/activities.xml");
    bare->pollNow();
    ASSERT_TRUE(loop().runUntil([&] { return !bare->isInPoll(); }));
    EXPECT_EQ(server.requests().back().params.count("last_seen_chat_message_id"), 0u);

    // Only ids of the registered class count, and the highest wins: 5, not the 9 of the unknown
    // element nor the 3 read last.
    setReply("<resources><chat_message><id>5</id><body>a</body></chat_message><unknown><id>9</id></unknown>"
             "<chat_message><id>3</id><body>b</body></chat_message></resources>");
    poller->pollNow();
    settle();
    ASSERT_EQ(discovered.size(), 1u);
    auto* found = dynamic_cast<GWPaginatedSeries*>(discovered[0].userObject.get());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->count(), 2u);  // both, in reply order
    EXPECT_EQ(static_cast<TestChatMessage*>(found->objectAtIndex(0).get())->body(), "a");
    EXPECT_EQ(static_cast<TestChatMessage*>(found->objectAtIndex(1).get())->body(), "b");
    EXPECT_EQ(discovered[0].userInfo[GWPollerNotificationKeyForResources].asInt(), 2);
    GWPollerResourceType* type = poller->resourceTypeFor("TestChatMessage");
    EXPECT_EQ(type->lastSeenId(), 5);
    // The list is emptied once announced, so the next notification carries only what its own poll
    // found.
    EXPECT_TRUE(type->newResources().empty());

    // An older id is still announced; the last seen id stays.
    setReply("<resources><chat_message><id>4</id></chat_message></resources>");
    poller->pollNow();
    settle();
    ASSERT_EQ(discovered.size(), 2u);
    EXPECT_EQ(type->lastSeenId(), 5);

    // A failed poll keeps the ids.
    setReply("<resources><chat_message>");
    // The reply breaks off inside an element, which counts as a failed poll and not as an empty
    // one.
    poller->pollNow();
    settle();
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].userInfo[GWPollerNotificationKeySourceUrl].asString(), "users/@me/activities.xml");

    poller->clearCacheAndForceLastSeenId(42, "TestChatMessage");
    setReply("<resources/>");
    poller->pollNow();
    settle();
    poller->clearCacheForResourceClass("TestChatMessage");
    poller->pollNow();
    settle();
    auto sent = lastSeenSent();
    // The first entry belongs to the bare poller and is skipped. The others are 0 at the start, 5
    // after the first reply, 5 again since 4 is lower, the forced 42, which the failed poll before
    // it did not disturb, and 0 after clearing.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()), (std::vector<std::string>{"0", "5", "5", "42", "0"}));
}

TEST(PollerResourceTypeTest, AnIdIsTheNumberItsTextBeginsWith) {
    // Reading stops at the first character that is not a digit, so 8x gives 8 and x9 gives 0. A
    // negative id never rises above the starting 0, and one too large for 64 bits is held at the
    // maximum.
    const struct {
        const char* id;
        int64_t lastSeen;
    } cases[] = {
        {"5", 5}, {" 6", 6}, {"+7", 7}, {"8x", 8}, {"x9", 0}, {"-3", 0}, {"99999999999999999999", INT64_MAX},
    };
    for (const auto& c : cases) {
        GWPollerResourceType type("chat_message", "");
        auto resource = make<GWResource>();
        resource->setResourceId(std::string(c.id));
        type.addResource(resource);
        EXPECT_EQ(type.lastSeenId(), c.lastSeen) << c.id;
        // A resource counts as new even when its id does not raise the last seen one.
        EXPECT_EQ(type.newResources().size(), 1u);
    }
}

TEST_F(PollerTest, RegistrationOfClasses) {
    poller->registerResourceClass("NoSuchClass");  // reported, ignored
    EXPECT_EQ(poller->getRegisteredResourceClassWithName("chat_message"), "TestChatMessage");
    EXPECT_EQ(poller->getRegisteredResourceClassWithName("nothing"), "");
    EXPECT_FALSE(poller->resourceTypeFor("NoSuchClass"));
    // A value other than 0, so that the fresh start after registering again can be seen.
    poller->resourceTypeFor("TestChatMessage")->setLastSeenId(8);
    poller->registerResourceClass("TestChatMessage");  // again: starts afresh
    // Looked up again, since a pointer taken before the second registration need not be valid
    // after it.
    EXPECT_EQ(poller->resourceTypeFor("TestChatMessage")->lastSeenId(), 0);
    EXPECT_EQ(poller->resourceTypeFor("TestChatMessage")->idParameterName(), "last_seen_chat_message_id");
}

TEST_F(PollerTest, NoPollWithoutALoginAndARefusedPollDoesNotStopPolling) {
    provider->destroyLocalCredentials();
    poller->pollNow();
    EXPECT_FALSE(poller->isInPoll());
    provider->setAccessToken("access", "access-secret");

    host.approved = false;
    poller->changePollingFrequency(10.0);
    // This tick is refused by the host, but the timer keeps running: the next one, 10 seconds
    // later, sends the only request the server counts.
    loop().advance(10.0);
    EXPECT_FALSE(poller->isInPoll());  // refused, and not left waiting for a reply that never comes
    host.approved = true;
    loop().advance(10.0);
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
}  // namespace gw::testing
