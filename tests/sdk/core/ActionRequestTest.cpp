// The provider and its action requests over real HTTP on loopback: the approval gate, the pending list,
// request types, the login redirect, the failure table and bad replies, each ending in exactly one of
// the caller's delegates.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/foundation/RunLoop.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/FakeHttpServer.h"

namespace gw::testing {
namespace {

const ClassRegistrar<TestChatMessage> kActionRequestChatMessage("TestChatMessage");

class ActionRequestTest : public RequestRoadFixture {
protected:
    std::string serverUrl() override { return server.baseUrl(); }
    void SetUp() override {
        RequestRoadFixture::SetUp();
        provider->setAccessToken("access", "access-secret");
    }
    Ref<GWRequestHandle> get(const std::string& path, int32_t type = 0) {
        return service().getAction(path, nullptr, caller->success(), caller->failure(), type, nullptr);
    }

    test::FakeHttpServer server;
};

TEST_F(ActionRequestTest, RefusedWhileNotApprovedOrDisabled) {
    server.reply("/messages.xml", 200, "<resources/>");
    for (bool disabled : {false, true}) {
        host.approved = disabled;
        host.disabled = disabled;
        EXPECT_FALSE(get("messages.xml"));
        EXPECT_TRUE(provider->pendingRequests().empty());
    }
    loop().advance(1.0);
    EXPECT_EQ(caller->calls(), 0u) << "a refusal is the nil answer alone";
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ActionRequestTest, TwoActionsAreTwoPendingLoadersAndEachLeavesBeforeItsCallerHears) {
    server.reply("/messages.xml", 200, "<resources><chat_message><id>1</id></chat_message></resources>");
    auto first = get("messages.xml");
    auto second = get("messages.xml");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(provider->pendingRequests().size(), 2u);
    EXPECT_NE(provider->pendingRequests()[0].get(), provider->pendingRequests()[1].get());
    waitForCalls(2);
    EXPECT_EQ(caller->successes.size(), 2u);
    // The first to end left one behind; the second left none.
    EXPECT_EQ(caller->pendingWhenCalled, (std::vector<size_t>{1, 0}));
    EXPECT_TRUE(first->isEnded() && second->isEnded());
}

TEST_F(ActionRequestTest, CancelledThroughItsHandleNoDelegateRuns) {
    server.hold("/slow.xml");
    auto handle = get("slow.xml");
    ASSERT_TRUE(handle);
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    handle->cancel();
    EXPECT_TRUE(provider->pendingRequests().empty());
    provider->cancelRequest(handle.get());  // not a pending loader: nothing changes
    server.release();
    loop().advance(1.0);
    EXPECT_EQ(caller->calls(), 0u);

    get("slow.xml");
    get("slow.xml");
    provider->destroyAllPendingRequests();
    EXPECT_TRUE(provider->pendingRequests().empty());
    loop().advance(1.0);
    EXPECT_EQ(caller->calls(), 0u);
}

// Each failed reply reaches its screen or flow, then the caller's failure delegate, once.
TEST_F(ActionRequestTest, FailureTable) {
    struct Case {
        int status;
        int32_t type;
        bool requiresAuth;
        std::vector<std::string> shown;
    };
    const std::string tryAgain = std::string("error: ") + GWActionRequest::kTryAgainMessage;
    const Case cases[] = {
        {401, 0, true, {std::string("error: ") + GWActionRequest::kUnknownErrorMessage}},
        {401, 0, false, {}},
        {426, 0, true, {"upgrade: reply %s%n body"}},  // server text is shown as it stands, never as a format
        {430, 1, true, {"credentials: reply %s%n body"}},
        {450, 2, true, {"maintenance: reply %s%n body"}},
        {403, 0, true, {}},
        {406, 0, true, {}},
        {404, 0, true, {tryAgain}},
        {500, 0, true, {tryAgain}},
        {500, 3, true, {}},  // type 3 skips all failure handling
        {404, 2, true, {tryAgain}},
    };
    server.on("/fail.xml", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.get_param_value("status"));
        res.set_content("reply %s%n body", "text/plain");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " type " + std::to_string(c.type));
        host.shown.clear();
        host.dropFlow();
        caller->failures.clear();
        auto writer = GWService::Parameters(new GWHttpNestedQueryStringWriter());
        std::string status = std::to_string(c.status);
        writer->io("status", status);
        ASSERT_TRUE(provider->performAction("fail.xml", writer->getQueryParametersAsURLRequestParameters(), "GET",
                                            caller->success(), caller->failure(), c.type, nullptr, c.requiresAuth));
        ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
        EXPECT_EQ(host.shown, c.shown);
        EXPECT_TRUE(provider->pendingRequests().empty());
        if (c.status == 430) {
            // The flow holds the request with its loader, ready to send it again.
            ASSERT_TRUE(host.pendingFlow && host.pendingFlow->loader());
        }
        caller->failures.clear();  // the provider hands the loader, which holds the caller
    }
    EXPECT_TRUE(caller->successes.empty());
}

TEST_F(ActionRequestTest, ConnectionErrorShowsItsDescriptionAndCodeWithTheOfflineButtonOnlyInTheHub) {
    int port;
    {
        test::FakeHttpServer closed;
        port = closed.port();
    }
    GWSettings::Instance()->setDefault("server-url", "http://127.0.0.1:" + std::to_string(port) + "/");
    for (bool hub : {true, false}) {
        host.shown.clear();
        host.hubOpen = hub;
        caller->failures.clear();
        test::LogCapture log;
        ASSERT_TRUE(get("messages.xml"));
        ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
        EXPECT_EQ(host.shown, std::vector<std::string>{(hub ? "offline: " : "error: ") +
                                                       std::string("Could not connect to the server. (URLErrorDomain[-1004])")});
        EXPECT_EQ(log.count("[-1004]"), 1u);
    }
    caller->failures.clear();  // the provider hands the loader, which holds the caller
}

TEST_F(ActionRequestTest, NobodyLoggedInGoesToTheLoginFlowWhichSendsItOrGivesItUp) {
    server.reply("/messages.xml", 200, "<resources><chat_message><id>4</id></chat_message></resources>");
    provider->destroyLocalCredentials();

    // The flow logs the player in and dispatches the request again.
    ASSERT_TRUE(get("messages.xml"));
    ASSERT_EQ(host.shown, std::vector<std::string>{"login"});
    EXPECT_EQ(server.requestCount(), 0u);
    provider->setAccessToken("access", "access-secret");
    host.pendingFlow->dispatch();
    waitForCalls(1);
    ASSERT_EQ(caller->successes.size(), 1u);
    EXPECT_EQ(caller->series()->count(), 1u);

    // The flow gives up: the caller hears of it and the request leaves the pending list.
    provider->destroyLocalCredentials();
    auto handle = get("messages.xml");
    ASSERT_TRUE(handle);
    host.pendingFlow->abandonInLightOfASeriousError();
    EXPECT_EQ(caller->failures.size(), 0u);  // heard on the next turn, after the handle is in hand
    waitForCalls(2);
    EXPECT_EQ(caller->failures.size(), 1u);
    EXPECT_TRUE(provider->pendingRequests().empty());
    EXPECT_TRUE(handle->isEnded());
    host.pendingFlow->abandonInLightOfASeriousError();  // twice: nothing more
    loop().advance(1.0);
    EXPECT_EQ(caller->calls(), 2u);

    // Without a facade the approval comes from the user defaults and the login flow gives up at once.
    GWCoreHost::install(nullptr);
    EXPECT_FALSE(provider->performAction("messages.xml", std::nullopt, "GET", caller->success(), caller->failure(), 0, nullptr));
    UserDefaults::standard().setString("YES", GWCoreHost::kUserApprovalDefault);
    ASSERT_TRUE(provider->performAction("messages.xml", std::nullopt, "GET", caller->success(), caller->failure(), 0, nullptr));
    waitForCalls(3);
    EXPECT_EQ(caller->failures.size(), 2u);
    EXPECT_TRUE(provider->pendingRequests().empty());
    EXPECT_EQ(server.requestCount(), 1u);  // only the request the flow sent again
    caller->failures.clear();  // the provider's own delegates passed the loader, which holds the caller
}

TEST_F(ActionRequestTest, UnreachableServerSendsTheRequestAnyway) {
    provider->destroyLocalCredentials();
    server.reply("/messages.xml", 200, "<resources/>");
    NetworkReachability::setSystemFlags(0u);
    loop().runUntilIdle();
    ASSERT_FALSE(GWReachability::Instance()->isGameServerReachable());
    ASSERT_TRUE(get("messages.xml"));
    waitForCalls(1);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ActionRequestTest, UnknownTypeIsNotSentAndEndsInTheFailureDelegate) {
    server.reply("/messages.xml", 200, "<resources/>");
    auto handle = get("messages.xml", 7);
    ASSERT_TRUE(handle);
    waitForCalls(1);
    EXPECT_EQ(caller->failures.size(), 1u);
    EXPECT_TRUE(provider->pendingRequests().empty());
    EXPECT_TRUE(handle->isEnded());
    EXPECT_EQ(server.requestCount(), 0u);

    // While the dashboard covers the game every type is sent at once.
    host.fullScreen = true;
    ASSERT_TRUE(get("messages.xml", 7));
    waitForCalls(2);
    EXPECT_EQ(caller->successes.size(), 1u);
}

TEST_F(ActionRequestTest, FailedNotAuthorizedAfterA401) {
    server.reply("/denied.xml", 401, "");
    auto loader = provider->getRequestForAction("denied.xml", std::nullopt, "GET", caller->success(), caller->failure());
    auto request = GWActionRequest::actionRequestWithLoader(loader, 0, nullptr, true);
    EXPECT_FALSE(request->failedNotAuthorized());
    request->dispatch();
    waitForCalls(1);
    EXPECT_TRUE(request->failedNotAuthorized());
    EXPECT_EQ(caller->failures[0].get(), loader.get());  // the provider's own delegates pass the loader
    loader->getOnSuccess() = GWDelegate();  // the caller holds the loader, whose delegates hold the caller
    loader->getOnFailure() = GWDelegate();
}

// Replies the client must not take as data: each ends in the failure delegate, nothing crashes.
TEST_F(ActionRequestTest, BadRepliesFailCleanly) {
    const std::string truncated = "<resources><chat_message><id>1</id><body>hel";
    server.reply("/truncated.xml", 200, truncated);
    server.reply("/garbage.xml", 200, std::string("\x00\xff<<>>&&", 8));
    server.reply("/html.xml", 200, "<html><body>Bad gateway</body>");
    server.on("/huge.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(OAuthAPIRequestLoader::kMaxReplyBytes + 1, ' '), "application/xml");
    });
    // Within the byte bound, but a tree of far more than its bytes.
    std::string bloated = "<resources>";
    while (bloated.size() < 512 * 1024) bloated += "<a/>";
    server.reply("/bloated.xml", 200, bloated + "</resources>");
    for (const char* path : {"truncated.xml", "garbage.xml", "html.xml", "huge.xml", "bloated.xml"}) {
        SCOPED_TRACE(path);
        caller->failures.clear();
        ASSERT_TRUE(get(path));
        ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }, 30.0));
        EXPECT_TRUE(caller->successes.empty());
        EXPECT_TRUE(provider->pendingRequests().empty());
    }

    // Fields of the wrong type are refused one by one; the rest of the reply arrives.
    server.reply("/typed.xml", 200,
                 "<resources><chat_message><id>2</id><room_id>lobby</room_id><body>hi</body></chat_message></resources>");
    ASSERT_TRUE(get("typed.xml"));
    waitForCalls(2);
    ASSERT_EQ(caller->successes.size(), 1u);
    auto* message = dynamic_cast<TestChatMessage*>(caller->series()->objectAtIndex(0).get());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->body(), "hi");
    EXPECT_EQ(message->roomId(), 0);
}

TEST_F(ActionRequestTest, AReplyThatNeverEndsTimesOutOnTheRunLoopClock) {
    host.hubOpen = true;
    server.hold("/held.xml");
    test::LogCapture log;
    ASSERT_TRUE(get("held.xml"));
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    loop().advance(61.0);
    ASSERT_TRUE(loop().runUntil([&] { return caller->failures.size() == 1; }));
    // Not a lost network: no offline button; the log keeps the code.
    EXPECT_EQ(host.shown, std::vector<std::string>{"error: The request timed out. (URLErrorDomain[-1001])"});
    EXPECT_EQ(log.count("[-1001]"), 1u);
    EXPECT_TRUE(provider->pendingRequests().empty());
    server.release();
}

TEST_F(ActionRequestTest, TokenExchangeLoadersLeaveThePendingList) {
    server.reply("/oauth/request_token", 200, "oauth_token=req&oauth_token_secret=rs");
    server.reply("/oauth/access_token", 200, "oauth_token=acc&oauth_token_secret=as");
    provider->destroyLocalCredentials();
    provider->retrieveRequestToken();
    ASSERT_TRUE(loop().runUntil([&] { return provider->pendingRequests().empty(); }));
    EXPECT_EQ(provider->getRequestToken(), "req");
    provider->retrieveAccessToken();
    ASSERT_TRUE(loop().runUntil([&] { return provider->pendingRequests().empty(); }));
    EXPECT_EQ(provider->getAccessToken(), "acc");
    EXPECT_TRUE(provider->isAuthenticated());
}

TEST_F(ActionRequestTest, ServerUrlChangesLaterActionsButNotTheTokenUrls) {
    const std::string tokenUrl = provider->oauthApi().requestTokenURL()->absoluteString();
    GWSettings::Instance()->setDefault("server-url", "http://127.0.0.1:9/other/");
    auto loader = provider->getRequestForAction("x.xml", std::nullopt, "GET", {}, {});
    EXPECT_EQ(loader->oauthRequest()->url().absoluteString(), "http://127.0.0.1:9/other/x.xml");
    EXPECT_EQ(provider->oauthApi().requestTokenURL()->absoluteString(), tokenUrl);
    EXPECT_EQ(tokenUrl, server.baseUrl() + "oauth/request_token");
}

TEST_F(ActionRequestTest, ActionsFromAnotherThreadAreDispatchedOnTheMainThread) {
    server.reply("/messages.xml", 200, "<resources/>");
    std::atomic<bool> returned{false};
    Ref<GWRequestHandle> handle;
    std::thread worker([&] {
        handle = get("messages.xml");
        returned = true;
    });
    ASSERT_TRUE(loop().runUntil([&] { return returned.load(); }));
    worker.join();
    ASSERT_TRUE(handle);
    waitForCalls(1);
    EXPECT_EQ(caller->onMainThread, std::vector<bool>{true});
}

}  // namespace
}  // namespace gw::testing
