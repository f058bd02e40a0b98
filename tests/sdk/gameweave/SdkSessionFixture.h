#pragma once
// The facade fixture with the real Game Center bridge and location hold installed, as the game does, the bundle a scratch folder (so a
// test can put resources in it), and the Game Center and location stand-ins emptied before and after
// each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/gamecenter/GameCenter.h"
#include "platform/location/LocationManager.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {

class SdkSessionFixture : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        bundle = std::make_unique<test::TempDir>();
        ::setenv("GW_BUNDLE_DIR", bundle->path().c_str(), 1);
        ::unsetenv("GW_LOCATION");
        GameCenter::shared().reset();
        LocationService::shared().reset();
        GameweaveGameCenterBridge::install();
        GameweaveLocation::install();
    }

    void TearDown() override {
        Gameweave::shutdown();
        loop().runUntilIdle();
        GameCenter::shared().reset();
        LocationService::shared().reset();
        ::unsetenv("GW_BUNDLE_DIR");
        bundle.reset();
        FacadeFixture::TearDown();
    }

    // Starts the SDK as the game does, Game Center on or off. The player has approved the SDK
    // (`approved`), declined it, or never answered (nothing).
    void startSdk(bool gameCenter, std::optional<bool> approved = true) {
        if (approved)
            *approved ? GameweaveUserOptions::setUserApprovedWeave() : GameweaveUserOptions::setUserDeniedWeave();
        GameweaveUserOptions::setDoneWithGetTheMost(true);
        GameweaveSettingsDictionary settings;
        settings.values.set(GameweaveSettingGameCenterEnabled, Value(gameCenter));
        start(settings);
    }

    // Starts the SDK with an approved player and waits until the bootstrap has ended and the requests
    // that follow the login (the login check's announcements) have been answered.
    void startLoggedIn(bool gameCenter) {
        startSdk(gameCenter);
        ASSERT_TRUE(loop().runUntil(
            [] { return GameweaveLogin::isSuccessfullyBootstrapped() && !GameweaveLogin::isBootstrapInProgress(); }));
        ASSERT_TRUE(loop().runUntil([] { return GameweaveSession::provider()->pendingRequests().empty(); }));
        loop().runUntilIdle();
    }

    void writeBundleFile(const std::string& name, const std::string& bytes) {
        std::ofstream(bundle->path() / name, std::ios::binary) << bytes;
    }

    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (const server::HandledRequest& r : server->requests()) n += r.path == path;
        return n;
    }

    std::unique_ptr<test::TempDir> bundle;
};

}  // namespace gw::testing
