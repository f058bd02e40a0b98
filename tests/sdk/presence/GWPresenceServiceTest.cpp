// The presence service's own rules: attempts and their limit, the pipe's body text, and what pushed
// frames the broker may send. Against the fake broker of tests/support; the real broker's tests are
// in PresenceBrokerTest.cpp.

#include "sdk/presence/GWPresenceService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/presence/GWPresencePipeBody.h"
#include "tests/sdk/presence/PresenceTestResources.h"
#include "tests/support/FakeStompBroker.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using namespace std::string_literals;

// Takes the presence service through connecting, subscribing, failing and shutting down against a
// local TLS broker, and checks the printable form of piped bodies on its own. The fixture starts
// the broker before anything else, because its port and certificate go into the host object the
// service reads. Tests pump the main loop until a state is reached and move its clock by hand, so
// the waits between attempts cost no real time. Broker, host and banner recorder belong to the
// fixture and are in use while the service runs, so the service has to be shut down, with its
// thread gone, before they go.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(GWPresencePipeBodyTest, TextTravelsAsItIsAndBinaryIsDescribed) {
    const std::string boundary = "--sadf8as9fha3fpaef8ah";
    const std::string textPart = "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nhello\r\n";
    const std::string binaryHead = "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"b\"";
    // The s suffix keeps what follows the embedded NUL. The part's data is 89 'P' 'N' 'G' 00 FF
    // and the CR LF before the next boundary: the 8 bytes of the expected text.
    const std::string binaryPart = binaryHead + "\r\n\r\n\x89PNG\0\xff\r\n"s;
    // In the expected text a binary part keeps its header block, set off by single CRs, and its
    // data shrinks to a byte count; text parts stay untouched. Without a header block the whole
    // part is counted: CR LF FF FE CR LF gives 6.
    struct Case {
        const char* what;
        std::string body;
        std::string text;
    } cases[] = {
        {"no body", "", ""},
        {"form text", "a=1&b=Zo%C3%AB", "a=1&b=Zo%C3%AB"},
        {"UTF-8 text", "name=Zoë", "name=Zoë"},
        {"binary, not multipart", "\x89PNG\0\x01"s, "<<6 bytes>>"},
        {"multipart: the binary part becomes its header and size",
         boundary + textPart + boundary + binaryPart + boundary + "--\r\n",
         boundary + textPart + boundary + "\r" + binaryHead + "\r<<8 bytes>>\r" + boundary + "--\r\n"},
        {"a binary part without header block", boundary + "\r\n\xff\xfe\r\n"s + boundary + "--\r\n",
         boundary + "\r\r<<6 bytes>>\r" + boundary + "--\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(presencePipeBodyText(bytes(c.body)), c.text) << c.what;
}

// A new service for each test: the attempt counts the tests check start from 0.
class GWPresenceServiceTest : public test::PlatformTest {
protected:
    void SetUp() override {
        test::PlatformTest::SetUp();
        certificate_ = test::makeTestCertificate(dataRoot());
        broker_ = std::make_unique<test::FakeStompBroker>(&certificate_);
        host_.login = "7";
        host_.passcode = "token";
        host_.port = broker_->port();
        host_.tls.trustedCertificatesFile = certificate_.certificateFile;
        GWPresenceHost::install(&host_);
        GWCoreHost::install(&banners_);
        GWPresenceService::initializeService();
        // The test's own reference lets TearDown question the service after shutdownService.
        service_ = Ref<GWPresenceService>(GWPresenceService::sharedInstance());
        // Ties the XML element to a class by its registered name; the pushed test_player elements
        // below depend on this entry.
        service_->getKnownResources()->addResource(test::PresenceTestPlayer::kElement, "PresenceTestPlayer");
        service_->setPresenceQueue("/queue/user.7");
    }
    // Shutting down only starts the end of the presence thread, so the loop is pumped until it is
    // gone. Then the work still queued on the main loop is drained, while service, broker and
    // hosts exist.
    void TearDown() override {
        GWPresenceService::shutdownService();
        EXPECT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread(); }));
        loop().runUntilIdle();
        service_.reset();
        broker_.reset();
        GWCoreHost::install(nullptr);
        GWPresenceHost::install(nullptr);
        test::PlatformTest::TearDown();
    }
    // Readiness of the pipe serves as the sign of a subscription; it comes whether or not piping
    // has been switched on.
    bool waitForSubscription() {
        return loop().runUntil([&] { return service_->httpPipeAvailable(); });
    }
    // Both conditions are needed: the service can turn inactive, as it does on disconnect, while
    // its thread is still finishing.
    bool waitUntilClosed() {
        return loop().runUntil([&] { return !service_->isActive() && !service_->hasPresenceThread(); });
    }

    test::TestCertificate certificate_;
    std::unique_ptr<test::FakeStompBroker> broker_;
    // Installed by address, so a test can change port or host name in place before it connects.
    test::TestPresenceHost host_;
    test::BannerRecorder banners_;
    Ref<GWPresenceService> service_;
};

TEST_F(GWPresenceServiceTest, LogsInSubscribesAndAcknowledgesWhatItHandles) {
    service_->connect();
    service_->connect();  // already active: nothing more
    ASSERT_TRUE(waitForSubscription());
    EXPECT_EQ(service_->retriesAttempted(), 1);
    // The service counts as subscribed once the frame is sent, so the broker may receive it a
    // little later.
    ASSERT_TRUE(loop().runUntil([&] { return broker_->receivedCount() >= 2; }));
    EXPECT_EQ(broker_->received()[0], "CONNECT\nlogin:7\npasscode:token\n\n\0"s);
    // With ack:client the broker expects an ACK for what it delivers, which is why even an
    // unusable reply is acknowledged below.
    EXPECT_EQ(broker_->received()[1], "SUBSCRIBE\nauto-delete:true\nexclusive:true\nack:client\ndestination:/queue/user.7\n\n\0"s);

    // A reply to a piped request nobody made is acknowledged and otherwise ignored.
    broker_->send("MESSAGE\nmessage-id:m1\nX-HTTP-REQUEST:unknown\nX-HTTP-STATUS:200\n\n<x/>\0\n"s);
    ASSERT_TRUE(loop().runUntil([&] { return broker_->receivedCount() >= 3; }));
    EXPECT_EQ(broker_->received()[2], "ACK\nmessage-id:m1\n\n\0"s);

    // Connecting again while active keeps the connection but stops piping until it subscribes anew.
    service_->setPipeHttpOverPresence(true);
    EXPECT_TRUE(service_->isHttpPipeEnabled());
    service_->connect();
    EXPECT_TRUE(service_->isActive());
    EXPECT_FALSE(service_->isHttpPipeEnabled());
}

TEST_F(GWPresenceServiceTest, PushedBodiesWithNulsAreReadAndOversizedFramesEndTheConnection) {
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    // The name holds a NUL, A\0nn, and still shows as "Ann" in the banner: the NUL is dropped when
    // the XML is read.
    const std::string xml = "<resources><test_player><name>A\0nn</name><online>true</online></test_player></resources>"s;
    // content-length carries the reader past the inner NUL, which would otherwise end the frame in
    // the middle of the name.
    broker_->send("MESSAGE\nmessage-id:m1\ncontent-length:" + std::to_string(xml.size()) + "\n\n" + xml + "\0\n"s);
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 1; }));
    EXPECT_EQ(banners_.banners[0], "Ann is online [8/6]");

    // A frame beyond the client's limit closes the connection; the service tries again 15 s later.
    broker_->send("MESSAGE\nmessage-id:m2\n\n" + std::string(GWStompClient::kDefaultMaxFrameLength + 1, 'x') + "\0\n"s);
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(banners_.banners.size(), 1u);
    loop().advance(GWPresenceService::kRetryDelay);
    // The attempt is counted as soon as the timer fires, before the connection stands.
    EXPECT_EQ(service_->retriesAttempted(), 2);
    ASSERT_TRUE(waitForSubscription());
}

TEST_F(GWPresenceServiceTest, StopsAfterThirtyTwoAttemptsInItsLife) {
    // Nobody listens: every attempt fails at once and the next comes 15 s later.
    host_.port = 1;
    service_->connect();
    // The loop sees attempts 1 to 31 fail. Its last advance starts the 32nd, which is awaited
    // after it.
    for (int attempt = 1; attempt < GWPresenceService::kMaxConnectAttempts; ++attempt) {
        ASSERT_TRUE(waitUntilClosed()) << attempt;
        ASSERT_EQ(service_->retriesAttempted(), attempt);
        loop().advance(GWPresenceService::kRetryDelay);
    }
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(service_->retriesAttempted(), 32);
    // Gives a scheduled 33rd attempt its chance to run; the explicit connect below tests the limit
    // once more.
    loop().advance(GWPresenceService::kRetryDelay);
    // The 33rd attempt only bails out, even once the server is back.
    host_.port = broker_->port();
    service_->connect();
    EXPECT_FALSE(service_->isActive());
    EXPECT_EQ(service_->retriesAttempted(), 32);
}

TEST_F(GWPresenceServiceTest, NothingHappensWithoutAPlayerOrWhileInactive) {
    service_->disconnect();  // inactive: nothing
    struct Logout : test::TestPresenceHost {
        bool isAuthenticated() override { return false; }
    } loggedOut;
    GWPresenceHost::install(&loggedOut);
    service_->connect();
    EXPECT_FALSE(service_->isActive());
    EXPECT_EQ(service_->retriesAttempted(), 0);
    EXPECT_EQ(broker_->connectionsHandled(), 0);
    // loggedOut dies with this body, so the host that TearDown's shutdown relies on is put back
    // first.
    GWPresenceHost::install(&host_);
}

// With no server named the client cannot start: the thread waits (it neither spins nor retries)
// until disconnect ends it.
TEST_F(GWPresenceServiceTest, AHostThatNamesNoServerWaitsForDisconnect) {
    host_.host.clear();
    service_->connect();
    EXPECT_TRUE(service_->isActive());
    EXPECT_TRUE(service_->hasPresenceThread());
    // A whole retry delay passes, so a scheduled retry would show as a second attempt.
    loop().advance(GWPresenceService::kRetryDelay);
    loop().runUntilIdle();
    EXPECT_EQ(service_->retriesAttempted(), 1);
    EXPECT_TRUE(service_->isActive());
    EXPECT_FALSE(service_->httpPipeAvailable());
    service_->disconnect();
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(broker_->connectionsHandled(), 0);
}

}  // namespace
}  // namespace gw
