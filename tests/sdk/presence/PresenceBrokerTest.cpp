// The presence service against a real RabbitMQ broker with its STOMP plugin, started for the run by
// the presence_broker fixture (scripts/presence-broker.sh). Skipped when it is not installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URLConnection.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/kernel/GWHttpPipe.h"
#include "sdk/kernel/OAuthConnection.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/presence/GWStompClient.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/PresencePipeEnd.h"
#include "server/gameweave/PresenceRoster.h"
#include "tests/sdk/presence/PresenceTestResources.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Exercises presence over a live broker, with the service as the player's end and a second client,
// logged in as administrator, as the sender of pushes. The fixtures build on one another: the
// first holds service and pusher, the next adds a loopback server that answers piped requests, and
// the last feeds the broker's connection events to a roster. Delegates merely note what they hear,
// and the tests pump the loop until a flag or count changes. Network waits run in real time under
// a bound, while the service's retry delay is skipped by advancing the loop's clock.
struct PusherState : GWStompClientDelegate {
    void stompClientDidConnect(GWStompClient&) override { connected = true; }
    void stompClientMessageReceived(GWStompClient&, const std::string&, const GWStompHeaders&) override {}
    void serverDidSendReceipt(GWStompClient&, const std::string* id) override { receipts.push_back(id ? *id : ""); }
    // The "?" keeps error non-empty for a frame without a message, since waits elsewhere end on a
    // non-empty error.
    void serverDidSendError(GWStompClient&, const std::string* message, const std::string&) override { error = message ? *message : "?"; }
    void stompClientDidDisconnect(GWStompClient&) override { disconnected = true; }
    bool connected = false, disconnected = false;
    std::string error;
    std::vector<std::string> receipts;
};

// Hears piped and direct requests alike, so that the two outcomes can be compared field by field.
struct PipeListener : URLConnectionDelegate {
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override { status = response->statusCode(); }
    // Appends, because a body may arrive in several pieces.
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override { body.append(reinterpret_cast<const char*>(bytes), length); }
    void connectionDidFinishLoading(URLConnection&) override { ++endings, finished = true; }
    void connectionDidFail(URLConnection&, const URLError& error) override { ++endings, failure = error.message; }
    // endings counts successes and failures together. A flag would hide a request that ends twice,
    // for example failed by a lost connection and reported again after the reconnect.
    int status = 0, endings = 0;
    bool finished = false;
    std::string body, failure;
};

class PresenceBrokerTest : public test::PlatformTest {
protected:
    // A skip or a failed check returns from here before the service exists, so service_ is null in
    // those cases and TearDown has to allow for it.
    void SetUp() override {
        PlatformTest::SetUp();
        brokerDir_ = GW_PRESENCE_BROKER_DIR;
        env_ = test::readBrokerEnv(brokerDir_);
        if (env_.empty()) GTEST_SKIP() << "no presence broker running: run through CTest (fixture presence_broker)";
        if (env_.count("UNAVAILABLE")) GTEST_SKIP() << "no presence broker: " << env_["UNAVAILABLE"];
        ASSERT_TRUE(env_.count("STOMP_TLS_PORT")) << "the presence broker fixture wrote no port";
        host_.login = env_["PLAYER_LOGIN"];
        host_.passcode = env_["PLAYER_PASSCODE"];
        // The port is known from the running broker's environment alone, so it is read anew for
        // each test.
        host_.port = static_cast<uint16_t>(std::stoi(env_["STOMP_TLS_PORT"]));
        host_.tls.trustedCertificatesFile = env_["CA_FILE"];
        GWPresenceHost::install(&host_);
        GWCoreHost::install(&banners_);
        GWPresenceService::initializeService();
        // Kept by the test so that TearDown can still ask about the presence thread after the
        // shutdown.
        service_ = Ref<GWPresenceService>(GWPresenceService::sharedInstance());
        service_->getKnownResources()->addResource(test::PresenceTestPlayer::kElement, "PresenceTestPlayer");
        service_->getKnownResources()->addResource(test::PresenceTestPost::kElement, "PresenceTestPost");
        // A queue of each test's own: an exclusive queue lingers briefly after its connection ends.
        queue_ = "user." + host_.login + "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        setPlayerQueue(queue_);
    }

    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp too, and then there is no service to
        // stop.
        if (service_) {
            // The pusher goes first. The service is then shut down and its thread awaited before
            // the hosts it uses are uninstalled.
            pusher_.reset();
            GWPresenceService::shutdownService();
            EXPECT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread(); }, test::kRealTimeBound));
            loop().runUntilIdle();
            service_.reset();
        }
        GWCoreHost::install(nullptr);
        GWPresenceHost::install(nullptr);
        PlatformTest::TearDown();
    }

    // Waits until the service is subscribed and the broker holds its queue. The service counts itself
    // subscribed once its SUBSCRIBE is sent, and the broker drops a message sent to a queue it has not
    // made yet: what a test pushes would be lost.
    bool waitForSubscription() {
        return loop().runUntil([&] { return service_->httpPipeAvailable(); }, test::kRealTimeBound) && waitForQueue(playerQueue_);
    }

    // The service's queue is `name` ("/queue/" + name).
    void setPlayerQueue(const std::string& name) {
        // Kept without a prefix: the service subscribes under "/queue/", while probe and pusher
        // address the same queue as "/amq/queue/", RabbitMQ's form for a queue that must already
        // exist.
        playerQueue_ = name;
        service_->setPresenceQueue("/queue/" + name);
    }

    // Waits until the broker holds `queue`, which the service declared exclusive to its connection: from
    // another connection, subscribing to it is refused as locked once it stands, as not found before.
    bool waitForQueue(const std::string& queue) {
        // Every attempt uses a connection of its own, because the ERROR that answers a refused
        // SUBSCRIBE may end the connection.
        for (int attempt = 0; attempt < 100; ++attempt) {
            PusherState probeState;
            TlsSettings tls;
            tls.trustedCertificatesFile = env_["CA_FILE"];
            auto probe = make<GWStompClient>("localhost", host_.port, env_["ADMIN_LOGIN"], env_["ADMIN_PASSCODE"], &probeState, true, tls);
            // A probe that cannot log in says nothing about the queue, so the wait is given up
            // instead of repeated.
            if (!loop().runUntil([&] { return probeState.connected || probeState.disconnected; }, test::kRealTimeBound) || !probeState.connected)
                return false;
            // The receipt header asks for an answer to success as well; without it an accepted
            // SUBSCRIBE would leave the wait below to run out.
            GWStompHeaders headers{{"destination", "/amq/queue/" + queue}, {"id", "probe"}, {"receipt", "probe"}};
            probe->sendFrame("SUBSCRIBE", &headers, nullptr);
            loop().runUntil([&] { return !probeState.error.empty() || !probeState.receipts.empty() || probeState.disconnected; }, test::kRealTimeBound);
            probe->disconnect();
            // The locked refusal is the one proof that another connection holds the queue. Not
            // found, a receipt or a lost connection leads to the next attempt.
            if (probeState.error.find("locked") != std::string::npos) return true;
        }
        return false;
    }

    // Puts `xml` into the player's queue as the server does, logged in as the broker's administrator.
    void push(const std::string& xml) {
        // The pusher logs in at the first push and is reused, so a test's pushes travel in order
        // over one connection.
        if (!pusher_) {
            TlsSettings tls;
            tls.trustedCertificatesFile = env_["CA_FILE"];
            pusher_ = make<GWStompClient>("localhost", host_.port, env_["ADMIN_LOGIN"], env_["ADMIN_PASSCODE"], &pusherState_, true, tls);
            ASSERT_TRUE(loop().runUntil([&] { return pusherState_.connected; }, test::kRealTimeBound)) << pusherState_.error;
        }
        // Addresses the queue by its existing name, so the queue must stand before a test pushes;
        // waitForSubscription sees to that.
        GWStompHeaders headers{{"destination", "/amq/queue/" + playerQueue_}, {"content-type", "application/xml"}};
        ASSERT_TRUE(pusher_->sendFrame("SEND", &headers, &xml));
    }

    // A listener that outlives the test's body: a request still pending when an assertion ends the body
    // early is failed at the service's shutdown, and tells its listener.
    PipeListener& listener() { return listeners_.emplace_back(); }

    void broker(const std::string& action) {
        // The script gets the fixture's directory, quoted for the shell, and has finished by the
        // time system returns.
        std::string command = std::string(GW_PRESENCE_BROKER_SCRIPT) + " " + action + " '" + brokerDir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string brokerDir_;
    std::map<std::string, std::string> env_;
    test::TestPresenceHost host_;
    test::BannerRecorder banners_;
    Ref<GWPresenceService> service_;
    // The name made for the test; the pipe fixture uses it as a prefix and adds the player's id.
    std::string queue_;
    // A member because the pusher, which reports to it, lives on after the push that made it.
    PusherState pusherState_;
    Ref<GWStompClient> pusher_;
    // The queue in use now, which can differ from queue_.
    std::string playerQueue_;
    // A deque, because adding at its end leaves references to earlier listeners valid; tests hold
    // two of them at once.
    std::deque<PipeListener> listeners_;
};

TEST_F(PresenceBrokerTest, PushedResourcesBecomeNotificationsAndBannersOnTheMainThread) {
    std::vector<std::string> discovered;
    bool discoveredOnMain = true;
    auto observer = NotificationCenter::defaultCenter().addObserver("test_player_discovered", nullptr, [&](const Notification& n) {
        // Once false it stays false, so a single notification on another thread is enough to fail
        // the check at the end.
        discoveredOnMain = discoveredOnMain && RunLoop::isMainThread();
        discovered.push_back(n.userObject ? "series" : "none");
    });
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    EXPECT_EQ(service_->retriesAttempted(), 1);

    push("<resources><test_player><name>Ann</name><online>true</online></test_player></resources>");
    push("<resources><test_player><name>Ben</name><online>false</online></test_player>"
         "<test_post><author>Cy</author></test_post></resources>");
    // Ann brings a banner and a discovery, Ben a discovery alone, and the post a banner: two of
    // each.
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 2 && discovered.size() == 2; }, test::kRealTimeBound));
    EXPECT_EQ(banners_.banners, (std::vector<std::string>{"Ann is online [8/6]", "New message from Cy [8/8]"}));
    // Both players' changes reach the pages that follow friends, the one gone away without a banner.
    EXPECT_EQ(host_.presenceChanges, (std::vector<std::string>{"Ann online", "Ben offline"}));
    EXPECT_TRUE(banners_.onMainThread);
    EXPECT_TRUE(discoveredOnMain);
    EXPECT_TRUE(service_->isActive());
    // The observer writes to variables of this body, so it must not outlive them.
    NotificationCenter::defaultCenter().remove(observer);
}

TEST_F(PresenceBrokerTest, WrongPasscodeIsRefusedAndPresenceStaysOff) {
    // Changed in the installed host before connecting, so the first login already carries it.
    host_.passcode = "not-the-token";
    service_->connect();
    ASSERT_TRUE(loop().runUntil([&] { return !service_->isActive(); }, test::kRealTimeBound));
    EXPECT_FALSE(service_->httpPipeAvailable());
    // An ERROR frame ends presence without a retry.
    loop().advance(GWPresenceService::kRetryDelay + 1);
    EXPECT_EQ(service_->retriesAttempted(), 1);
}

TEST_F(PresenceBrokerTest, UntrustedAuthorityOrWrongServerNameIsRefused) {
    test::TempDir dir;
    // Names the right host but comes from another authority, so the first case can fail on trust
    // alone. The second case turns this round: the right authority, with an address the
    // certificate does not name.
    auto stranger = test::makeTestCertificate(dir.path(), "stranger", {"localhost"});
    struct Case {
        const char* what;
        std::string host;
        std::string trusted;
    };
    for (const Case& c : {Case{"untrusted authority", "localhost", stranger.certificateFile.string()},
                          Case{"name not on the certificate", "127.0.0.1", env_["CA_FILE"]}}) {
        SCOPED_TRACE(c.what);
        host_.host = c.host;
        host_.tls.trustedCertificatesFile = c.trusted;
        // Attempts add up over the service's life, so each case compares with the count before it.
        int before = service_->retriesAttempted();
        service_->connect();
        // The refused handshake ends the connection; the service schedules its next attempt.
        ASSERT_TRUE(loop().runUntil([&] { return !service_->isActive() && !service_->hasPresenceThread(); }, test::kRealTimeBound));
        EXPECT_FALSE(service_->httpPipeAvailable());
        EXPECT_EQ(service_->retriesAttempted(), before + 1);
        // Drops the retry the failed attempt has scheduled; it could otherwise start a connection
        // of its own during the next case.
        RunLoop::main().cancelPerforms(service_.get());
    }
}

TEST_F(PresenceBrokerTest, BackgroundClosesAndForegroundReopens) {
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    service_->disconnect();  // background
    EXPECT_FALSE(service_->isActive());
    EXPECT_FALSE(service_->isHttpPipeEnabled());
    // disconnect turns the service off at once, but its thread ends later. The reconnect waits for
    // that, so the old and new connections do not overlap.
    ASSERT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread(); }, test::kRealTimeBound));

    service_->connect();  // foreground
    ASSERT_TRUE(waitForSubscription());
    // A reopening counts as an attempt like any other.
    EXPECT_EQ(service_->retriesAttempted(), 2);
    // Shows that the new connection has a working queue, not merely that the service believes
    // itself subscribed.
    push("<resources><test_player><name>Dee</name><online>true</online></test_player></resources>");
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 1; }, test::kRealTimeBound));
    EXPECT_EQ(banners_.banners[0], "Dee is online [8/6]");
}

TEST_F(PresenceBrokerTest, BrokerRestartFailsWaitingPipedRequestsAndReconnectsAfter15Seconds) {
    service_->setPipeHttpOverPresence(true);
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    // The wish to pipe was set before connecting and takes effect with the subscription.
    ASSERT_TRUE(service_->isHttpPipeEnabled());

    // A piped request that nobody answers: the connection's end must end it too.
    URLRequest request;
    // The address is not meant to answer: the request goes into the pipe, and no server end is
    // there to take it.
    request.url = "http://127.0.0.1:9/users/@me.xml";
    PipeListener& listener = this->listener();
    auto connection = URLConnection::create(request, &listener, nullptr, false);
    service_->wrapUrlConnection(connection, request, &listener);
    // The request must be waiting in the service before the broker stops, or its failure would
    // prove nothing about pending requests.
    ASSERT_TRUE(loop().runUntil([&] { return service_->pendingHttpRequestCount() == 1; }, test::kRealTimeBound));

    broker("pause");
    ASSERT_TRUE(loop().runUntil([&] { return listener.endings == 1 && !service_->hasPresenceThread(); }, test::kRealTimeBound));
    EXPECT_FALSE(listener.failure.empty());
    EXPECT_FALSE(service_->isHttpPipeEnabled());
    // The broker is back before the clock moves, so the second attempt finds it running.
    broker("resume");

    // 14 of the 15 seconds pass without an attempt, and the one second added below brings it.
    loop().advance(GWPresenceService::kRetryDelay - 1);
    EXPECT_EQ(service_->retriesAttempted(), 1);
    loop().advance(1);
    EXPECT_EQ(service_->retriesAttempted(), 2);
    ASSERT_TRUE(waitForSubscription());
    // The listener was told of the failure once; the new connection does not report the request
    // again.
    EXPECT_EQ(listener.endings, 1);
}

// The loopback Gameweave server with its end of the pipe on the broker, and a player of it whose
// queue is the test's own.
class PresencePipeTest : public PresenceBrokerTest {
protected:
    // Sets up the base first, then the server, the player's token and his queue, and at last the
    // server's end of the pipe. By the time the body runs, requests have somebody to answer them.
    void SetUp() override {
        PresenceBrokerTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it is asked for again
        // here.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(env_.count("STOMP_PORT")) << "the presence broker fixture wrote no plain port";
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{"pipe-key", "pipe-secret"}};
        server_ = std::make_unique<server::GameweaveServer>(options);
        // The server appends the player's id to this prefix. For id 1 it sends to "/queue/" +
        // queue_ + ".1", the queue the service is given further down.
        server_->state().settings.set(server::ServerSettings::kPresenceQueuePrefix, "/queue/" + queue_ + ".");
        server_->start();
        player_ = server_->state().users.create("Ann").id;
        // Issued for the same consumer key that the server's options and the credentials below
        // carry, so the signed requests belong together.
        auto token = server_->state().tokens.issueAccessToken("pipe-key", player_, 0);
        credentials_ = make<OAuthCredentialConcreteStore>(OAuthCredentialConcreteStore::Dictionary{
            {kOAuthCredentialConsumerKey, "pipe-key"}, {kOAuthCredentialConsumerSecret, "pipe-secret"}});
        credentials_->setAccessToken(token.token);
        credentials_->setAccessTokenSecret(token.secret);
        // Replaces the queue the base chose. No test has connected yet, so the service subscribes
        // to the new name.
        setPlayerQueue(queue_ + "." + std::to_string(player_));

        server::PresencePipeEnd::Options pipe;
        pipe.port = std::stoi(env_["STOMP_PORT"]);
        pipe.login = env_["ADMIN_LOGIN"];
        pipe.passcode = env_["ADMIN_PASSCODE"];
        pipe.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        // Must come before the pipe end is made, which takes the options in its constructor.
        configurePipe(pipe);
        pipeEnd_ = std::make_unique<server::PresencePipeEnd>(*server_, pipe);
        pipeEnd_->start();
        // Without the wait a first request could reach the broker before the server's end listens
        // for it.
        ASSERT_TRUE(pipeEnd_->waitUntilSubscribed(30));
    }
    void TearDown() override {
        // The pipe end was built on the server, so it goes first; the server stays until the
        // service has been shut down as well.
        pipeEnd_.reset();
        PresenceBrokerTest::TearDown();
        server_.reset();
    }
    // What a test adds to the server's end of the pipe before it starts.
    virtual void configurePipe(server::PresencePipeEnd::Options&) {}

    // Sends a request signed as the player (a GET unless `method` says otherwise), piped or not as the
    // service decides; `listener` hears it.
    Ref<OAuthConnection> request(const std::string& path, PipeListener& listener, const std::string& method = "GET") {
        auto url = URL::parse(server_->baseUrl() + path);
        EXPECT_TRUE(url);
        auto signedRequest = make<OAuthURLRequest>(*url);
        signedRequest->setHttpMethod(method);
        // The tests drop the returned connection at once and follow the request through its
        // listener.
        return OAuthConnection::connectionWithRequest(*signedRequest, &listener, nullptr, credentials_);
    }

    std::unique_ptr<server::GameweaveServer> server_;
    // Declared after server_, so it is also destroyed before it when the fixture goes without a
    // complete TearDown.
    std::unique_ptr<server::PresencePipeEnd> pipeEnd_;
    Ref<OAuthCredentialConcreteStore> credentials_;
    int64_t player_ = 0;
};

TEST_F(PresencePipeTest, APipedRequestIsAnsweredThroughTheBrokerByteForByteAsADirectOne) {
    service_->setPipeHttpOverPresence(true);
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    ASSERT_TRUE(GWHttpPipe::isEnabled());
    // Only requests without a typed body travel through the pipe: GETs.
    struct Case {
        // The paths cover refusals as well as successes: an unknown page gives 404 and a GET on
        // bootstrap.xml 405, and such answers have to cross the broker unchanged too.
        std::string path;
        int status;
    } cases[] = {{"users/" + std::to_string(player_) + "/", 200},
                 {"users/@me/activities.xml", 200},
                 {"no/such/page.xml", 404},
                 {"bootstrap.xml", 405}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PipeListener& piped = listener();
        PipeListener& direct = listener();
        size_t answered = pipeEnd_->answeredCount();
        // Switched on for each case, because the direct half of the case before has left it off.
        service_->setPipeHttpOverPresence(true);
        ASSERT_TRUE(request(c.path, piped));
        ASSERT_TRUE(loop().runUntil([&] { return piped.endings == 1; }, test::kRealTimeBound));
        EXPECT_EQ(pipeEnd_->answeredCount(), answered + 1);  // it did travel through the broker
        service_->setPipeHttpOverPresence(false);
        ASSERT_TRUE(request(c.path, direct));
        ASSERT_TRUE(loop().runUntil([&] { return direct.endings == 1; }, test::kRealTimeBound));
        // A 404 or 405 is still a finished request; failure is kept for requests that got no
        // answer.
        EXPECT_TRUE(piped.finished && direct.finished) << piped.failure << direct.failure;
        EXPECT_EQ(piped.status, c.status);
        EXPECT_EQ(piped.status, direct.status);
        EXPECT_EQ(piped.body, direct.body);
    }
    // Each answer has taken its request off the waiting list.
    EXPECT_EQ(service_->pendingHttpRequestCount(), 0u);
}

// A request with a typed body (every POST) goes over ordinary HTTP, also while the pipe is open.
TEST_F(PresencePipeTest, ATypedRequestTravelsOverHttpWhileThePipeIsOpen) {
    service_->setPipeHttpOverPresence(true);
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    ASSERT_TRUE(GWHttpPipe::isEnabled());
    PipeListener& posted = listener();
    // The two counters tell the routes apart: the server's own count must rise by one, the pipe
    // end's must stay.
    const size_t answered = pipeEnd_->answeredCount();
    const size_t direct = server_->requestCount();
    ASSERT_TRUE(request("presence/queue.xml", posted, "POST"));
    ASSERT_TRUE(loop().runUntil([&] { return posted.endings == 1; }, test::kRealTimeBound));
    EXPECT_TRUE(posted.finished) << posted.failure;
    EXPECT_EQ(posted.status, 200);
    EXPECT_NE(posted.body.find("<presence_queue>"), std::string::npos) << posted.body;
    EXPECT_EQ(server_->requestCount(), direct + 1);
    EXPECT_EQ(pipeEnd_->answeredCount(), answered) << "nothing went through the broker";
    EXPECT_EQ(service_->pendingHttpRequestCount(), 0u);
}

TEST_F(PresencePipeTest, AfterABrokerRestartBothEndsComeBackAndThePipeAnswersAgain) {
    service_->setPipeHttpOverPresence(true);
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    broker("pause");
    // Both ends must be seen down before the broker resumes; otherwise the waits below could be
    // met by subscriptions from before the pause.
    ASSERT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread() && !pipeEnd_->isSubscribed(); }, test::kRealTimeBound));
    broker("resume");
    ASSERT_TRUE(pipeEnd_->waitUntilSubscribed(30));  // the server's end comes back by itself
    loop().advance(GWPresenceService::kRetryDelay);  // and the player's after its 15 s
    ASSERT_TRUE(waitForSubscription());
    PipeListener& piped = listener();
    ASSERT_TRUE(request("users/@me/activities.xml", piped));
    ASSERT_TRUE(loop().runUntil([&] { return piped.endings == 1; }, test::kRealTimeBound));
    EXPECT_TRUE(piped.finished) << piped.failure;
    EXPECT_EQ(piped.status, 200);
    // The server's end has thrown nothing away across the restart.
    EXPECT_EQ(pipeEnd_->droppedCount(), 0u);
}

// The SDK's own player and forum-post resources, as the presence service maps them.
const ClassRegistrar<GWUser> kUser("GWUser");
// The fixture adds no entries for user and post elements, so the service's own map has to lead to
// these class names. The registrars stand at namespace scope, so the names are known before a test
// starts.
const ClassRegistrar<GWForumPost> kPost("GWForumPost");

TEST_F(PresencePipeTest, TheServerPushesAPlayerAndAForumPostThatShowAsBanners) {
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    // Gil is offline and brings no banner, so this push gives one banner and the post below the
    // second.
    ASSERT_TRUE(pipeEnd_->pushToPlayer(player_, "<resources><user><id>501</id><name>Eve</name><online>true</online></user>"
                                                "<user><id>502</id><name>Gil</name><online>false</online></user></resources>"));
    // The server's routes push through the pipe end while it runs.
    ASSERT_TRUE(server_->state().presence.push(
        player_, "<resources><post><body>Hi</body><user><id>503</id><name>Fay</name></user></post></resources>"));
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 2; }, test::kRealTimeBound));
    EXPECT_EQ(banners_.banners, (std::vector<std::string>{"Eve is online [8/6]", "New message from Fay [8/8]"}));
    EXPECT_TRUE(banners_.onMainThread);
}

// The server follows the broker's connections: a friend of the player logging in to the broker and
// leaving again reaches the player's game as that friend online (a banner) and then offline.
class PresenceRosterBrokerTest : public PresencePipeTest {
protected:
    // The roster must exist before the pipe end starts, as the first event goes straight to it.
    // Its push function reads pipeEnd_ when called, not now: the pointer is still empty here and
    // is filled before start.
    void configurePipe(server::PresencePipeEnd::Options& pipe) override {
        roster_ = std::make_unique<server::PresenceRoster>(
            server_->state(), [this](int64_t userId, const std::string& xml) { return pipeEnd_->pushToPlayer(userId, xml); });
        // The # matches any rest of the routing key, so one subscription covers connections both
        // opened and closed.
        pipe.eventsDestination = "/exchange/amq.rabbitmq.event/connection.#";
        pipe.onEvent = [this](const server::StompFrame& event) { roster_->brokerEvent(event); };
    }
    // The friend leaves first, then the base stops the pipe end whose events call the roster, and
    // the roster goes last.
    void TearDown() override {
        friend_.reset();
        PresencePipeTest::TearDown();
        roster_.reset();
    }
    std::unique_ptr<server::PresenceRoster> roster_;
    PusherState friendState_;
    Ref<GWStompClient> friend_;
};

TEST_F(PresenceRosterBrokerTest, AFriendLoggingInAndLeavingReachesThePlayerAsOnlineThenOffline) {
    ASSERT_TRUE(env_.count("FRIEND_LOGIN")) << "the presence broker fixture wrote no friend";
    // The friend's broker login is his player id, and that is how a broker connection leads to a
    // user of the server.
    const int64_t quinn = std::stoll(env_["FRIEND_LOGIN"]);
    server::ServerState& state = server_->state();
    // Inserted by hand, because the id is fixed by the broker's account and cannot be left to the
    // database.
    state.database.execute("INSERT INTO users (id, name, created_at) VALUES (?, 'Quinn', 0)", {quinn});
    // The player follows Quinn, and it is this direction that makes Quinn's coming and going news
    // for the player.
    state.database.execute("INSERT INTO follows (follower_id, followed_id, created_at) VALUES (?, ?, 0)", {player_, quinn});
    std::vector<std::string> seen;
    auto observer = NotificationCenter::defaultCenter().addObserver(GWUser::kDiscoveredNotification, nullptr, [&](const Notification& n) {
        auto* series = dynamic_cast<GWPaginatedSeries*>(n.userObject.get());
        // Notes a notification only if its series holds exactly one user; anything else leaves
        // seen unchanged and would make the waits below fail.
        auto* user = series && series->count() == 1 ? dynamic_cast<GWUser*>(series->objectAtIndex(0).get()) : nullptr;
        if (user) seen.push_back(user->name() + (user->online() ? " online" : " offline"));
    });
    service_->connect();
    // Must come before the friend logs in: the news of his login would otherwise find no queue and
    // be lost.
    ASSERT_TRUE(waitForSubscription());

    TlsSettings tls;
    tls.trustedCertificatesFile = env_["CA_FILE"];
    friend_ = make<GWStompClient>("localhost", host_.port, env_["FRIEND_LOGIN"], env_["FRIEND_PASSCODE"], &friendState_, true, tls);
    ASSERT_TRUE(loop().runUntil([&] { return friendState_.connected; }, test::kRealTimeBound)) << friendState_.error;
    // The news has come the whole way from broker event through server and queue to the game, so
    // the server's own record can be checked next.
    ASSERT_TRUE(loop().runUntil([&] { return seen.size() == 1; }, test::kRealTimeBound));
    EXPECT_TRUE(state.users.find(quinn)->online);
    EXPECT_EQ(roster_->connectionsOf(quinn), 1);
    // This was Quinn's single connection, so closing it takes him offline.
    friend_->disconnect();
    ASSERT_TRUE(loop().runUntil([&] { return seen.size() == 2; }, test::kRealTimeBound));
    EXPECT_FALSE(state.users.find(quinn)->online);
    EXPECT_EQ(seen, (std::vector<std::string>{"Quinn online", "Quinn offline"}));
    // Going offline reaches the game as a notification but adds no second banner.
    EXPECT_EQ(banners_.banners, (std::vector<std::string>{"Quinn is online [8/6]"}));
    NotificationCenter::defaultCenter().remove(observer);
}

}  // namespace
}  // namespace gw
