// The server-notification service: the notices inside a reply read as resources through its map.

#include <gtest/gtest.h>

#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/social/GWServerNotificationService.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Runs the notification service through its whole life in one test: no instance before the start,
// one after it, the same one after a second start, none after the shutdown. In between, the map
// the running service hands out is used to parse a reply, which ties the names the service
// registers to the resource class they produce. The service is a process-wide instance, so the
// fixture stops it even when an assertion ends the test early.
class ServerNotificationServiceTest : public test::PlatformTest {
protected:
    void TearDown() override {
        // A passing test has already stopped the service by now, so this is then a second
        // shutdown; it does the work when an ASSERT has returned early.
        GWServerNotificationService::shutdownService();
        test::PlatformTest::TearDown();
    }
};

TEST_F(ServerNotificationServiceTest, ANoticeInAReplyBecomesAServerNotification) {
    EXPECT_EQ(GWServerNotificationService::sharedInstance(), nullptr);
    GWServerNotificationService::initializeService();
    GWServerNotificationService* service = GWServerNotificationService::sharedInstance();
    ASSERT_NE(service, nullptr);
    const GWResourceNameMap* map = service->getKnownResources();
    ASSERT_EQ(map->descriptions().size(), 1u);
    EXPECT_EQ(map->getTypeNamed("server_notification"), "GWServerNotification");

    // A reply read with the service's own map: the notice with its fields, the element the service
    // does not know skipped.
    auto reply = GWXmlDocument::xmlDocumentWithString(
        "<resources>"
        "<user><id>7</id><name>ann</name></user>"
        "<server_notification><text>Welcome back</text><detail>3 new challenges</detail>"
        "<iconImage>http://127.0.0.1/icon.png</iconImage><score>12</score><inputTab>Challenges</inputTab>"
        "</server_notification>"
        "</resources>");
    // The parser reads the elements nested in the current scope, so the root has to be entered
    // first.
    reply->pushNextScope("resources");
    std::vector<Ref<Object>> resources = GWResource::parseNestedResourceArrayFromDocument(reply.get(), map);
    // Two elements go in and one comes out: "user" is not in the one-entry map.
    ASSERT_EQ(resources.size(), 1u);
    auto* notice = dynamic_cast<GWServerNotification*>(resources[0].get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Welcome back");
    EXPECT_EQ(notice->detail(), "3 new challenges");
    EXPECT_EQ(notice->iconImage(), "http://127.0.0.1/icon.png");
    // The score is kept as text, so it is compared with "12" and not with a number.
    EXPECT_EQ(notice->score(), "12");
    EXPECT_EQ(notice->inputTab(), "Challenges");
    EXPECT_EQ(notice->getService(), "GWServerNotificationService");

    GWServerNotificationService::initializeService();  // a second start keeps the one instance
    EXPECT_EQ(GWServerNotificationService::sharedInstance(), service);
    GWServerNotificationService::shutdownService();
    EXPECT_EQ(GWServerNotificationService::sharedInstance(), nullptr);
}

}  // namespace
}  // namespace gw
