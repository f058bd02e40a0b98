// The service base over HTTP on loopback: replies become series read with the service's own map,
// the pending default notice shows before the caller hears, and missing overrides stop nothing.
#include <gtest/gtest.h>
#include <httplib.h>

#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/FakeHttpServer.h"

namespace gw::testing {
namespace {

// A registrar at namespace scope runs during static initialisation, before any test body needs the
// class by name.
const ClassRegistrar<TestChatMessage> kServiceChatMessage("TestChatMessage");

// Reads "chat_message" as a class of its own.
class TestShout : public TestChatMessage {};
const ClassRegistrar<TestShout> kShout("TestShout");

class TestShoutService : public GWSharedService<TestShoutService> {
public:
    // Maps the same element name to a different class than the fixture's own service does, so one
    // reply can show whose map read it.
    void populateKnownResources(GWResourceNameMap* map) override { map->addResource("chat_message", "TestShout"); }
};

// Overrides nothing, so every overridable operation keeps its GWService behaviour.
class BareService : public GWService {};

// Gives the request fixture the address of a fake server owned by this class, and prepares one
// reply holding a single chat message.
class ServiceTest : public RequestRoadFixture {
protected:
    std::string serverUrl() override { return server.baseUrl(); }
    void SetUp() override {
        RequestRoadFixture::SetUp();
        provider->setAccessToken("access", "access-secret");
        server.reply("/messages.xml", 200, "<resources><chat_message><id>1</id><body>hi</body></chat_message></resources>",
                     "application/xml");
    }
    test::FakeHttpServer server;
};

// Both services fetch the same path and get the same bytes. Only their name maps differ, so the
// class of the first object tells which map was used.
TEST_F(ServiceTest, EachServiceReadsWithItsOwnMap) {
    TestShoutService::initializeService();
    ASSERT_TRUE(service().getAction("messages.xml", nullptr, caller->success(), caller->failure(), 0, nullptr));
    ASSERT_TRUE(TestShoutService::sharedInstance()->getAction("messages.xml", nullptr, caller->success(), caller->failure(), 0, nullptr));
    waitForCalls(2);
    ASSERT_EQ(caller->successes.size(), 2u);
    std::vector<std::string> classes;
    for (size_t i = 0; i < 2; ++i) classes.push_back(caller->series(i)->objectAtIndex(0)->className());
    // The two replies may finish in either order, so the names are sorted before they are
    // compared.
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(classes, (std::vector<std::string>{"TestChatMessage", "TestShout"}));
    // Ends the shared instance started above, so it does not carry over into the next test.
    TestShoutService::shutdownService();
}

// An unknown element gives no object and neither does an empty body, yet both arrive as a success
// whose series carries the HTTP status, 201 and 200 here.
TEST_F(ServiceTest, AReplyWithoutKnownElementsIsAnEmptySeriesWithItsStatus) {
    server.reply("/nothing.xml", 201, "<resources><mystery><id>3</id></mystery></resources>");
    server.reply("/empty.xml", 200, "");
    for (const char* path : {"nothing.xml", "empty.xml"}) {
        // The first round leaves one success behind; without clearing it, the second wait would
        // end at once on the old reply.
        caller->successes.clear();
        ASSERT_TRUE(service().postAction(path, nullptr, caller->success(), caller->failure(), 0, nullptr));
        ASSERT_TRUE(loop().runUntil([&] { return caller->successes.size() == 1; }));
        EXPECT_EQ(caller->series()->count(), 0u);
        EXPECT_EQ(caller->series()->httpResponseStatusCode(), std::string(path) == "empty.xml" ? 200 : 201);
    }
}

TEST_F(ServiceTest, PendingDefaultNoticeShowsBeforeTheCallerHears) {
    GWNotification::sharedInstance().setDefaultBackgroundNotice(GWNotificationData::dataWithText("Saved", 4), "");
    bool noticeStillPending = true;
    // Samples the pending notice at the moment the success callback runs. The flag starts true and
    // turns false only if the notice was already gone by then.
    struct Checker : Object, GWCallbackable {
        void onSuccess(Object*) { *pending = GWNotification::sharedInstance().defaultBackgroundNotice() != nullptr; }
        bool* pending = nullptr;
    };
    auto checker = make<Checker>();
    checker->pending = &noticeStillPending;
    ASSERT_TRUE(service().putAction("messages.xml", nullptr, GWDelegate(checker.get(), &Checker::onSuccess), caller->failure(), 0, nullptr));
    // Ends on either outcome: a failure reaches caller and stops the wait, and the next assertion
    // then tells the two apart.
    ASSERT_TRUE(loop().runUntil([&] { return !noticeStillPending || caller->calls() > 0; }));
    ASSERT_EQ(caller->calls(), 0u);
    EXPECT_EQ(server.requests().back().method, "PUT");
}

TEST_F(ServiceTest, MissingOverridesReportAndSendNothing) {
    auto bare = make<BareService>();
    bare->init();  // reports the missing populateKnownResources; the map stays empty
    EXPECT_TRUE(bare->getKnownResources()->descriptions().empty());
    // With no override to describe the request, the answer is null and neither delegate is called.
    EXPECT_FALSE(bare->getIndexOnSuccess(caller->success(), caller->failure()));
    EXPECT_FALSE(bare->getShowWithId("7", caller->success(), caller->failure()));
    bare->registerPolledResources(nullptr);  // silent
    loop().runUntilIdle();
    EXPECT_EQ(caller->calls(), 0u);
    EXPECT_EQ(server.requestCount(), 0u);

    // Without a provider nothing is sent either: the answer is nil and no delegate runs.
    host.theProvider = nullptr;
    EXPECT_FALSE(service().deleteAction("messages.xml", nullptr, caller->success(), caller->failure(), 0, nullptr));
    // Moves time on by five seconds so that a delayed callback would show in the count too.
    loop().advance(5.0);
    EXPECT_EQ(caller->calls(), 0u);
}

}  // namespace
}  // namespace gw::testing
