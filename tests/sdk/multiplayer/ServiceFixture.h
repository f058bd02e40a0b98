#pragma once
// The multiplayer service's test fixture: a loopback multiplayer server on a database file, the
// service logged in as Alice with ten slots and a delegate that records what it hears, and Bob as a
// second client of the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"
#include "tests/support/TestEnvironment.h"

namespace gw::service_test {

using server::FailureRule;
using server::MultiplayerServer;
using Service = GWMultiplayerService;

struct Recorder : GWMultiplayerDelegate {
    std::vector<std::string> events;
    std::vector<unsigned> failures;
    void didLoginToMultiplayerServer() override { events.push_back("login"); }
    void didLogoutFromMultiplayerServer() override { events.push_back("logout"); }
    void gameSlotDidBecomeActive(GWMultiplayerGame* g) override { events.push_back("active " + std::to_string(g->gameSlot)); }
    void gameSlotDidBecomeEmpty(GWMultiplayerGame* g) override { events.push_back("empty " + std::to_string(g->gameSlot)); }
    void gameDidStart(GWMultiplayerGame* g) override { events.push_back("start " + std::to_string(g->gameSlot)); }
    void gameDidFinish(GWMultiplayerGame* g) override { events.push_back("finish " + std::to_string(g->gameSlot)); }
    void gameDidAdvanceTurnToPlayerNumber(unsigned p) override { events.push_back("turn " + std::to_string(p)); }
    void allOutgoingGameMovesSent() override { events.push_back("sent"); }
    void playerLeftGame(unsigned p) override { events.push_back("left " + std::to_string(p)); }
    void rematchAccepted(GWMultiplayerGame* g) override { events.push_back("rematch " + std::to_string(g->gameSlot)); }
    void rematchRejected(GWMultiplayerGame* g) override { events.push_back("no rematch " + std::to_string(g->gameSlot)); }
    void outgoingMovesFailed(unsigned status) override { failures.push_back(status); }
    void gameLaunchedFromPushRequest(GWMultiplayerGame* g, const Value& o) override {
        events.push_back("launched " + std::to_string(g->gameSlot) + " " + o["aps"]["alert"].asString());
    }
    bool heard(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

inline std::vector<uint8_t> moveBytes(uint8_t seed) {
    std::vector<uint8_t> bytes(56);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31);
    return bytes;
}

class ServiceTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GWSettings::setLocalConfigurationSource([] {
            GWLocalConfiguration c;
            c.bundleIdentifier = std::string("net.example.tafl");
            c.bundleVersion = std::string("1.0");
            return c;
        });
        GWSettings::Initialize();
        dbPath = dataRoot() / "mp.db";
        startServer(0);
        peer = std::make_unique<test::MultiplayerPeer>(server->serverUrl());
        Service::setMasterUrlOverride(server->masterUrl());
        Service::setIdentitySource([] { return GWMultiplayerIdentity{"alice", "app-7", "access-alice"}; });
        Service::initializeService();
        Service::setSlotArraySize(10);
        Service::setDelegate(&recorder);
        Service::internalStartProcessing();
    }
    void TearDown() override {
        Service::shutdownService();
        Service::setIdentitySource(nullptr);
        Service::setMasterUrlOverride(std::nullopt);
        server.reset();
        GWSettings::Shutdown();
        GWSettings::setLocalConfigurationSource(nullptr);
        PlatformTest::TearDown();
    }
    void startServer(int port) {
        MultiplayerServer::Options options;
        options.guard = test::loopbackGuard();
        options.databasePath = dbPath.string();
        options.port = port;
        options.getGamesPeriod = 1;
        options.getMovesPeriod = 1;
        options.clock = [this] { return clock.load(); };
        server = std::make_unique<MultiplayerServer>(options);
        server->start();
    }
    // One tick of the service's timer, and the replies of what it sent.
    void tick() { test::tickMultiplayer(loop()); }
    bool driveUntil(const std::function<bool()>& done, double seconds = 30) {
        return test::driveMultiplayerUntil(loop(), done, seconds);
    }
    // Alice creates a game in slot 0 (a turn of kTurnTime seconds), Bob finds it: a game in play,
    // Alice on turn, entered.
    uint64_t startGame() {
        Service::startViewingGames();
        EXPECT_TRUE(driveUntil([] { return Service::isLoggedIn(); }));
        Service::getSlot(0)->createGame("tafl", Value::dict({{"maxPlayers", 2}, {"turnTime", kTurnTime}}));
        EXPECT_TRUE(driveUntil([] { return Service::getSlot(0)->isActive(); }));
        bob().login("bob");
        bob().getGames({[] { GWMPLobbyAction a; a.clientSlotState = 2; a.gameDefinitionId = "tafl"; return a; }()});
        EXPECT_TRUE(driveUntil([] { return Service::getSlot(0)->isStarted(); }));
        Service::enterGame(Service::getSlot(0));
        EXPECT_TRUE(driveUntil([] { return Service::isReadyToSendMoves(); }));
        return Service::getSlot(0)->gameId;
    }
    size_t storedMoves(uint64_t game) { return server->store().moveCount(game); }

    // The server's clock: a player may be made to resign or end his turn only once it ran past the
    // turn time.
    static constexpr int kTurnTime = 600;
    std::atomic<int64_t> clock{1'000'000};
    std::filesystem::path dbPath;
    std::unique_ptr<MultiplayerServer> server;
    Recorder recorder;
    std::unique_ptr<test::MultiplayerPeer> peer;  // Bob, on the other side of the game
    test::MultiplayerPeer& bob() { return *peer; }
};

}  // namespace gw::service_test
