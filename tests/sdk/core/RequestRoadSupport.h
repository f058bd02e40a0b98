#pragma once
// The pieces the request-road tests share: a host standing in for the facade that records what the
// road asks of it, a chat-message resource and a service that knows it, the login reply and its
// service, a recorder of the caller's delegates, and a fixture with settings, reachability, an approved
// player with an access token and a provider pointed at a server on loopback.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/NetworkReachability.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {

class TestChatMessage : public GWResource {
public:
    static constexpr const char* kDiscovered = "TestChatMessageDiscovered";
    std::string getResourceName() const override { return "chat_message"; }
    std::string getResourceDiscoveredNotification() const override { return kDiscovered; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("body", &TestChatMessage::setBody, &TestChatMessage::body);
            m->addField("room_id", &TestChatMessage::setRoomId, &TestChatMessage::roomId);
            return m;
        }();
        return map;
    }
    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }
    int64_t roomId() const { return mRoomId; }
    void setRoomId(int64_t v) { mRoomId = v; }

private:
    std::string mBody;
    int64_t mRoomId = 0;
};

class TestChatService : public GWSharedService<TestChatService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override { map->addResource("chat_message", "TestChatMessage"); }
};

// The part of the login reply the client needs to go on: the player's access token.
class TestBootstrap : public GWResource {
public:
    std::string getResourceName() const override { return "bootstrap"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("access_token", &TestBootstrap::setToken, &TestBootstrap::token);
            m->addField("access_token_secret", &TestBootstrap::setSecret, &TestBootstrap::secret);
            return m;
        }();
        return map;
    }
    const std::string& token() const { return mToken; }
    void setToken(const std::string& v) { mToken = v; }
    const std::string& secret() const { return mSecret; }
    void setSecret(const std::string& v) { mSecret = v; }

private:
    std::string mToken, mSecret;
};

class TestLoginService : public GWSharedService<TestLoginService> {
public:
    void populateKnownResources(GWResourceNameMap* map) override { map->addResource("bootstrap", "TestBootstrap"); }
};

// Stands in for the facade; every question is answered from a field, every screen is recorded.
struct RecordingHost : GWCoreHost {
    GWProvider* provider() override { return theProvider; }
    bool hasUserApprovedWeave() override { return approved; }
    bool isDisabled() const override { return disabled; }
    bool isShowingFullScreen() override { return fullScreen; }
    bool isDashboardHubOpen() const override { return hubOpen; }
    bool areErrorScreensAllowed() override { return errorScreens; }
    void displayErrorMessage(const std::string& m) override { shown.push_back("error: " + m); }
    void displayErrorMessageAndOfflineButton(const std::string& m) override { shown.push_back("offline: " + m); }
    void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& b) override {
        shown.push_back("upgrade: " + std::string(b.begin(), b.end()));
    }
    void displayServerMaintenanceNotice(const std::vector<uint8_t>& b) override {
        shown.push_back("maintenance: " + std::string(b.begin(), b.end()));
    }
    void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& b, Object*) override {
        shown.push_back("credentials: " + std::string(b.begin(), b.end()));
        pendingFlow = Ref<GWActionRequest>(request);
    }
    void launchLoginFlowForRequest(GWActionRequest* request) override {
        shown.push_back("login");
        pendingFlow = Ref<GWActionRequest>(request);
    }
    std::string sessionId() override { return "session-1"; }
    GWNotificationDelegate* notificationDelegate() const override { return banners; }
    // Gives up the request a flow holds, as a flow that is closed does.
    void dropFlow() {
        if (pendingFlow) pendingFlow->abandonInLightOfASeriousError();
        pendingFlow.reset();
    }

    GWProvider* theProvider = nullptr;
    bool approved = true, disabled = false, fullScreen = false, hubOpen = false, errorScreens = false;
    std::vector<std::string> shown;
    GWNotificationDelegate* banners = nullptr;  // the game's banner delegate, when a test sets one
    Ref<GWActionRequest> pendingFlow;  // the request a flow holds, to dispatch again or give up
};

// Records the caller's delegates, and what held when they ran.
struct Caller : Object, GWCallbackable {
    void onSuccess(Object* result) {
        successes.push_back(Ref<Object>(result));
        note();
    }
    void onFailure(Object* result) {
        failures.push_back(Ref<Object>(result));
        note();
    }
    void note() {
        onMainThread.push_back(RunLoop::isMainThread());
        pendingWhenCalled.push_back(provider ? provider->pendingRequests().size() : 0);
    }
    GWDelegate success() { return GWDelegate(this, &Caller::onSuccess); }
    GWDelegate failure() { return GWDelegate(this, &Caller::onFailure); }
    size_t calls() const { return successes.size() + failures.size(); }
    GWPaginatedSeries* series(size_t i = 0) const { return dynamic_cast<GWPaginatedSeries*>(successes.at(i).get()); }

    GWProvider* provider = nullptr;
    std::vector<Ref<Object>> successes, failures;
    std::vector<bool> onMainThread;
    std::vector<size_t> pendingWhenCalled;
};

// Settings pointing at `serverUrl()`, the server reachable, an approved player holding an access
// token, a provider installed through the recording host, and the chat service.
class RequestRoadFixture : public test::PlatformTest {
protected:
    virtual std::string serverUrl() = 0;
    virtual std::string consumerKey() { return "product-key"; }
    virtual std::string consumerSecret() { return "product-secret"; }

    void SetUp() override {
        PlatformTest::SetUp();
        SecureStore::standard().removeAll();
        GWSettings::Initialize();
        GWSettings::Instance()->setDefault("server-url", serverUrl());
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GWReachability::Initialize();
        provider = GWProvider::providerWithProductKey(consumerKey(), consumerSecret());
        host.theProvider = provider.get();
        GWCoreHost::install(&host);
        TestChatService::initializeService();
        caller = make<Caller>();
        caller->provider = provider.get();
    }
    void TearDown() override {
        host.dropFlow();
        provider->destroyAllPendingRequests();
        loop().runUntilIdle();
        TestChatService::shutdownService();
        GWCoreHost::install(nullptr);
        host.theProvider = nullptr;
        caller.reset();
        provider.reset();
        GWReachability::Shutdown();
        GWSettings::Shutdown();
        NotificationCenter::defaultCenter().removeAll();
        PlatformTest::TearDown();
    }

    TestChatService& service() { return *TestChatService::sharedInstance(); }
    // Waits (on the run loop) until the caller has heard `n` calls in all.
    void waitForCalls(size_t n = 1) { ASSERT_TRUE(loop().runUntil([&] { return caller->calls() >= n; })); }

    RecordingHost host;
    Ref<GWProvider> provider;
    Ref<Caller> caller;
};

}  // namespace gw::testing
