#pragma once
// The pieces the facade tests share: a game delegate and a notification delegate that record what the
// SDK tells the game, recording stand-ins for the screens, the Game Center
// bridge and the offline store's owners, and a fixture that runs a loopback Gameweave server and
// points the SDK at it through GW_SERVER_URL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/NetworkReachability.h"
#include "platform/http/URLConnection.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/services/GWOfflineService.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/support/ConnectionsEnd.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {

inline constexpr const char* kProductKey = "BrainloafKey7Q2mX9cT1";
inline constexpr const char* kProductSecret = "BrainloafSecret4n8Rk2Vw6Zp0Hs3Jd5Lf7Qb9Tc1";

struct RecordingGame : GameweaveDelegate, GWNotificationDelegate {
    void userLoggedIn(const std::string& id) override { events.push_back("online " + id); }
    void offlineUserLoggedIn(const std::string& id) override { events.push_back("offline " + id); }
    void userLoggedOut(const std::string& id) override { events.push_back("logout " + id); }
    bool implementsShowCustomGameweaveApprovalScreen() const override { return hasCustomApproval; }
    bool showCustomGameweaveApprovalScreen() override {
        events.push_back("custom approval");
        return customApprovalAnswer;
    }
    bool implements(Operation) const override { return true; }
    bool isGameweaveNotificationAllowed(GWNotificationData*) override { return false; }
    void handleDisallowedNotification(GWNotificationData* notice) override {
        banners.push_back(notice->notificationText());
        notices.emplace_back(notice);
    }

    size_t logins() const {
        size_t n = 0;
        for (const auto& e : events) n += e.rfind("online ", 0) == 0 || e.rfind("offline ", 0) == 0;
        return n;
    }

    bool hasCustomApproval = false, customApprovalAnswer = false;
    std::vector<std::string> events;
    std::vector<std::string> banners;
    std::vector<Ref<GWNotificationData>> notices;  // the same banners, as shown
};

struct RecordingScreens : GameweaveHost::Screens {
    void presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied) override {
        shown.push_back("approval");
        (void)approved, (void)denied;
    }
    bool isIntroActive() const override { return false; }
    // Recorded; closed on the next turn of the run loop unless `keepLinkSocialNetworksUp`.
    void presentLinkSocialNetworks() override {
        shown.push_back("link social networks");
        if (keepLinkSocialNetworksUp) {
            mSeenLinkSocialNetworks = true;
        } else {
            GameweaveHost::Screens::presentLinkSocialNetworks();
        }
    }
    std::vector<std::string> shown;
    bool keepLinkSocialNetworksUp = false;
};

struct RecordingGameCenter : GameweaveHost::GameCenter {
    void createGameCenter() override { ++created; }
    void releaseGameCenter() override { ++released; }
    int created = 0, released = 0;
};

struct RecordingStoreClients : GWOfflineStoreClients {
    void createLocalUser(const std::string& id, const std::string& name, const std::string&) override {
        calls.push_back("user " + id + " " + name);
    }
    void synchAchievementsList(const std::vector<Ref<Object>>& list, const std::string& id) override {
        calls.push_back("achievements " + id + " " + std::to_string(list.size()));
    }
    void synchLeaderboardsList(const std::vector<Ref<Object>>& boards, const std::vector<Ref<Object>>&,
                               const std::string& id, bool stamp) override {
        calls.push_back("leaderboards " + id + " " + std::to_string(boards.size()) + (stamp ? " stamped" : ""));
    }
    std::vector<std::string> calls;
};

class FacadeFixture : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SecureStore::standard().removeAll();
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{kProductKey, kProductSecret}};
        server = std::make_unique<server::GameweaveServer>(options);
        server->start();
        ::setenv("GW_SERVER_URL", server->baseUrl().c_str(), 1);
        GameweaveHost::Screens::install(&screens);
        GameweaveHost::GameCenter::install(&gameCenter);
        GWOfflineService::setStoreClients(&store);
    }
    void TearDown() override {
        Gameweave::shutdown();
        server->failures().clearAll();
        loop().runUntilIdle();
        server->stop();
        EXPECT_TRUE(test::letConnectionsEnd(loop())) << "a request still under way at the test's end";
        loop().runUntilIdle();
        ::unsetenv("GW_SERVER_URL");
        GameweaveHost::Screens::install(nullptr);
        GameweaveHost::GameCenter::install(nullptr);
        GWOfflineService::setStoreClients(nullptr);
        NotificationCenter::defaultCenter().removeAll();
        PlatformTest::TearDown();
    }

    // Starts the SDK as the game does, with `settings` beside the game's delegates.
    void start(GameweaveSettingsDictionary settings = {}) {
        Ref<GWDelegatesContainer> delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&game, nullptr, &game);
        Gameweave::initializeWithProductKey(kProductKey, kProductSecret, "Brainloaf", settings, delegates.get());
    }
    // Stops the server once the client has no request under way: an outage that begins while the player
    // reads a page. (One that cut a request in flight would show that request's failure too, sooner or
    // later as the machine is loaded.)
    void stopServerWhenQuiet() {
        ASSERT_TRUE(loop().runUntil([] { return URLConnection::runningOnThisThread() == 0; }));
        server->stop();
    }
    // Runs the loop until the game has heard `n` logged-in callbacks in all.
    void waitForLogins(size_t n = 1) { ASSERT_TRUE(loop().runUntil([&] { return game.logins() >= n; })); }
    // The bootstrap requests the server answered, in order.
    std::vector<server::HandledRequest> bootstraps() const {
        std::vector<server::HandledRequest> found;
        for (auto& r : server->requests()) {
            if (r.path == "bootstrap.xml") found.push_back(r);
        }
        return found;
    }

    std::unique_ptr<server::GameweaveServer> server;
    RecordingGame game;
    RecordingScreens screens;
    RecordingGameCenter gameCenter;
    RecordingStoreClients store;
};

}  // namespace gw::testing
