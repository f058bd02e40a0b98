#pragma once
// A running SDK against the loopback Gameweave server: the server in-process on 127.0.0.1, the SDK
// pointed at it through GW_SERVER_URL, the game server reachable, the bundle a scratch folder (so a
// test can put resources in it), and the Game Center and location stand-ins emptied. startSdk()
// initialises the facade as the game does; the SDK is shut down after each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SecureStore.h"
#include "platform/gamecenter/GameCenter.h"
#include "platform/http/NetworkReachability.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/View.h"
#include "sdk/core/facade/GWGameCenterLink.h"
#include "sdk/core/facade/Gameweave.h"
#include "sdk/core/gamecenter/GameweaveGameCenterBridge.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {

class SdkSessionFixture : public test::PlatformTest {
protected:
    static constexpr const char* kKey = "product-key";
    static constexpr const char* kSecret = "product-secret";

    void SetUp() override {
        PlatformTest::SetUp();
        SecureStore::standard().removeAll();
        server.addConsumer(kKey, kSecret);
        server.start();
        ::setenv("GW_SERVER_URL", server.baseUrl().c_str(), 1);
        bundle = std::make_unique<test::TempDir>();
        ::setenv("GW_BUNDLE_DIR", bundle->path().c_str(), 1);
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GameCenter::shared().reset();
        ::unsetenv("GW_LOCATION");
        LocationService::shared().reset();
        GameweaveGameCenterBridge::install();
    }

    void TearDown() override {
        Gameweave::shutdown();
        loop().runUntilIdle();
        GWGameCenterLink::install(nullptr);
        GameCenter::shared().reset();
        LocationService::shared().reset();
        NotificationCenter::defaultCenter().removeAll();
        ::unsetenv("GW_SERVER_URL");
        ::unsetenv("GW_BUNDLE_DIR");
        server.stop();
        bundle.reset();
        PlatformTest::TearDown();
    }

    // Starts the SDK as the game does, Game Center on or off. The player has approved the SDK
    // (`approved`), declined it, or never answered (nothing).
    void startSdk(bool gameCenter, std::optional<bool> approved = true) {
        if (approved) *approved ? Gameweave::setUserApprovedWeave() : Gameweave::setUserDeniedWeave();
        Gameweave::setDoneWithGetTheMost(true);
        GameweaveSettingsDictionary settings;
        settings.values.set(GameweaveSettingGameCenterEnabled, Value(gameCenter));
        Gameweave::initializeWithProductKey(kKey, kSecret, "Brainloaf", settings, nullptr);
    }

    // Starts the SDK with an approved player and waits until the bootstrap has ended.
    void startLoggedIn(bool gameCenter) {
        startSdk(gameCenter);
        ASSERT_TRUE(loop().runUntil([] { return Gameweave::isSuccessfullyBootstrapped() && !Gameweave::isBootstrapInProgress(); }));
        loop().runUntilIdle();
    }

    void writeBundleFile(const std::string& name, const std::string& bytes) {
        std::ofstream(bundle->path() / name, std::ios::binary) << bytes;
    }

    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (const server::HandledRequest& r : server.requests()) n += r.path == path;
        return n;
    }

    server::GameweaveServer server;
    std::unique_ptr<test::TempDir> bundle;
};

}  // namespace gw::testing
