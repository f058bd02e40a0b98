// The multiplayer add-on in a running SDK: the facade started against the loopback Gameweave server
// starts the service, whose login carries the facade's player to the loopback multiplayer server;
// logging out stops the polling; push payloads reach the service through the core's hooks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/addons/GWMultiplayerAddOn.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPGameDefinition.h"
#include "sdk/multiplayer/GWMPGameDefinitionService.h"
#include "sdk/multiplayer/GWMultiplayerInputResponse.h"
#include "sdk/multiplayer/GWMultiplayerNotificationData.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/services/GWUser.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/store/TokenDigest.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw::testing {
namespace {

using Service = GWMultiplayerService;

// Writes each delegate call as one string of kind, slot and alert, so that a single comparison
// checks the number, order and content of the calls.
struct PushRecorder : GWMultiplayerDelegate {
    void gameLaunchedFromPushRequest(GWMultiplayerGame* game, const Value& options) override {
        events.push_back("launched " + std::to_string(slotOf(game)) + " " + options["aps"]["alert"].asString());
    }
    void gameRequestedFromPushRequest(GWMultiplayerGame* game, const Value& options) override {
        events.push_back("requested " + std::to_string(slotOf(game)) + " " + options["aps"]["alert"].asString());
    }
    // The delegate is handed only the game, so its slot is found by comparing pointers with each
    // slot's game. A game in no slot gives -1, which then shows in the recorded event.
    static int slotOf(GWMultiplayerGame* game) {
        for (unsigned i = 0; i < Service::getSlotCount(); ++i)
            if (Service::getSlot(i) == game) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> events;
};

// The type and slot sit at the top level, while the alert is nested under "aps". The tests below
// use type "mp" for payloads the service takes and "chat" for one it must leave alone.
Value pushPayload(const char* type, int slot, const char* alert) {
    return Value::dict({{"notification_type", type}, {"slot", slot}, {"aps", Value::dict({{"alert", alert}})}});
}

// Adds a loopback multiplayer server to the facade fixture. SetUp only prepares it: each test
// calls start() itself, after any settings or server failures it needs are in place.
class MultiplayerAddOnTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        GameweaveUserOptions::setUserApprovedWeave();
        GWMultiplayerAddOn::load();
        GWMultiplayerAddOn::load();  // once only: the service is not started twice
        server::MultiplayerServer::Options options;
        options.guard = test::loopbackGuard();
        options.getGamesPeriod = 1;
        mpServer = std::make_unique<server::MultiplayerServer>(options);
        // Accepts every token and notes who asked, as "userId digest". The lock is there because
        // the server may call this from a thread other than the test's. It is set before the
        // server starts, so that no login goes unrecorded.
        mpServer->protocol().setTokenCheck([this](const std::string& userId, const std::string& tokenDigest) {
            std::lock_guard lock(loginsMutex);
            logins.push_back(userId + " " + tokenDigest);
            return server::TokenState::Live;
        });
        // The server runs before its URL is put into the environment, and both come before the
        // test's start(), when the SDK picks the address up.
        mpServer->start();
        ::setenv("GW_MULTIPLAYER_URL", mpServer->masterUrl().c_str(), 1);
    }
    void TearDown() override {
        // The delegate is taken back before the base class shuts the SDK down, so the service
        // can't call the recorder any more. Tests that never set it pass through here as well.
        Service::unsetDelegate(&recorder);
        FacadeFixture::TearDown();
        EXPECT_EQ(Service::sharedInstance(), nullptr);  // the SDK's shutdown ended the service
        // Ended here, while loginsMutex and logins still exist: the token check uses them, and
        // mpServer, being declared first, would otherwise be destroyed after them.
        mpServer.reset();
        ::unsetenv("GW_MULTIPLAYER_URL");
    }

    void tick() { test::tickMultiplayer(loop()); }
    bool driveUntil(const std::function<bool()>& done, double seconds = 30) {
        return test::driveMultiplayerUntil(loop(), done, seconds);
    }
    // Returns a copy made under the lock, so the caller can look through it while the server goes
    // on adding logins.
    std::vector<std::string> takenLogins() {
        std::lock_guard lock(loginsMutex);
        return logins;
    }

    std::unique_ptr<server::MultiplayerServer> mpServer;
    std::mutex loginsMutex;
    std::vector<std::string> logins;
    PushRecorder recorder;
};

TEST_F(MultiplayerAddOnTest, TheSdkStartsTheServiceWhichLogsInAsTheFacadesPlayerUntilLogout) {
    // The Gameweave login is held at the server: until it answers there is no player.
    server->failures().set("bootstrap.xml", server::FailureRule::of(server::FailureRule::Kind::Hold).once());
    start();
    ASSERT_NE(Service::sharedInstance(), nullptr);
    EXPECT_EQ(GWSettings::Instance()->getSetting("multiplayer-server-url").value_or(""), mpServer->masterUrl());
    // No Gameweave player yet: nothing to log in with.
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    // The held request shows that the facade's login is under way but unanswered; these ticks give
    // the service its chance to log in too early.
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(mpServer->handledCount("login"), 0u);
    server->failures().release();

    waitForLogins();
    ASSERT_TRUE(driveUntil([] { return Service::isLoggedIn(); }));
    std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    ASSERT_NE(userId, GWUser::kInvalidUserId);
    ASSERT_TRUE(GameweaveSession::provider()->getAccessToken());
    // The token is asked about by its digest, at the login and at each request of its session.
    const std::vector<std::string> logins = takenLogins();
    ASSERT_FALSE(logins.empty());
    // The first entry is the login itself; later ones may come from requests of the same session.
    EXPECT_EQ(logins.front(), userId + " " + server::tokenDigest(*GameweaveSession::provider()->getAccessToken()));
    // The server's store must tie the service's login token to the same player. An unknown token
    // yields an empty pair, so the check fails on an empty id instead of reading an empty
    // optional.
    EXPECT_EQ(mpServer->store().loginOf(Service::sharedInstance()->loginToken(), "127.0.0.1").value_or(std::pair<std::string, std::string>()).first, userId);

    // The lobby is polled while viewed, until the player logs out.
    Service::startViewingGames();
    size_t lobbies = mpServer->handledCount("getGames");
    // Asks for two more requests than were counted, so that a single one can't pass for polling:
    // from 3 it waits until 5.
    ASSERT_TRUE(driveUntil([&] { return mpServer->handledCount("getGames") > lobbies + 1; }));
    GameweaveLogin::logoutUser();
    // Requests already under way at logout are let finish before the count is taken; otherwise
    // they would look like polling that went on.
    test::waitForMultiplayerReplies(loop());
    lobbies = mpServer->handledCount("getGames");
    for (int i = 0; i < 50; ++i) tick();
    EXPECT_EQ(mpServer->handledCount("getGames"), lobbies);
}

TEST_F(MultiplayerAddOnTest, PushPayloadsReachTheServiceThroughTheCoresHooks) {
    start();
    // Slots count from 0, so three are needed for slot 2 of the launch payload below. This comes
    // after start(), which brings the service up.
    Service::setSlotArraySize(3);
    Service::setDelegate(&recorder);

    // Not the service's: left to others.
    EXPECT_FALSE(Gameweave::applicationDidReceiveRemoteNotification(pushPayload("chat", 1, "Hi")));
    // A payload without a type is refused as well, even though it names a slot.
    EXPECT_FALSE(Gameweave::applicationDidReceiveRemoteNotification(Value::dict({{"slot", 1}})));

    // A launch from a notification opens its slot's game after the first lobby reply, once.
    ASSERT_TRUE(Gameweave::respondToApplicationLaunchOptions(
        Value::dict({{"UIApplicationLaunchOptionsRemoteNotificationKey", pushPayload("mp", 2, "Your move")}})));
    waitForLogins();
    ASSERT_TRUE(driveUntil([&] { return !recorder.events.empty(); }));
    // Further ticks give a repeated launch time to show itself, so the comparison below also
    // proves that it happened once.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"launched 2 Your move"}));

    // One arriving while the game runs is a banner with its alert and changes no slot.
    recorder.events.clear();
    game.banners.clear();
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(pushPayload("mp", 1, "Bob moved")));
    // Lets work queued on the loop finish before the banners are compared, and before the check
    // that no delegate call came.
    loop().runUntilIdle();
    EXPECT_EQ(game.banners, (std::vector<std::string>{"Bob moved"}));
    EXPECT_TRUE(recorder.events.empty());

    // Tapping a notice the game made of a payload asks for that slot's game.
    GWMultiplayerInputResponse::responseWithDictionary(pushPayload("mp", 1, "Bob moved"))->respondToInput();
    // The loop is not run in between, so the delegate has to be called within respondToInput()
    // itself.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"requested 1 Bob moved"}));
}

TEST_F(MultiplayerAddOnTest, TheGameDefinitionsComeFromTheGameweaveServer) {
    struct Heard : Object, GWCallbackable {
        // Holds a reference so that the page outlives the callback. An object of another type is
        // stored as null and still counted, which ends the wait below and then fails the null
        // check.
        void got(Object* page) { pages.emplace_back(dynamic_cast<GWPaginatedSeries*>(page)); }
        void failed(Object*) { ++failures; }
        std::vector<Ref<GWPaginatedSeries>> pages;
        int failures = 0;
    };
    auto heard = make<Heard>();
    EXPECT_EQ(GWMPGameDefinitionService::listGameDefinitionsOnSuccess(GWDelegate(heard.get(), &Heard::got),
                                                                      GWDelegate(heard.get(), &Heard::failed)),
              nullptr);  // no service
    start();
    waitForLogins();
    // The add-on starts no game-definition service: the game that lists its definitions does.
    EXPECT_EQ(GWMPGameDefinitionService::sharedInstance(), nullptr);
    GWMPGameDefinitionService::initializeService();
    ASSERT_TRUE(GWMPGameDefinitionService::listGameDefinitionsOnSuccess(GWDelegate(heard.get(), &Heard::got),
                                                                        GWDelegate(heard.get(), &Heard::failed)));
    // Waits for either outcome, so a failure ends the wait at once and is caught by the page count
    // that follows.
    ASSERT_TRUE(loop().runUntil([&] { return heard->pages.size() + heard->failures > 0; }));
    ASSERT_EQ(heard->pages.size(), 1u);
    ASSERT_TRUE(heard->pages[0]);
    ASSERT_EQ(heard->pages[0]->count(), 1u);
    auto* definition = dynamic_cast<GWMPGameDefinition*>(heard->pages[0]->objectAtIndex(0).get());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->name(), "brainloafNormal");
    // 86400 seconds is 24 × 3600, a turn of one day.
    EXPECT_EQ(definition->maxTurnLengthInSeconds(), 86400.0);
    // The test started this service itself, so it also ends it, before the fixture shuts the SDK
    // down.
    GWMPGameDefinitionService::shutdownService();
    EXPECT_EQ(GWMPGameDefinitionService::sharedInstance(), nullptr);
}

TEST_F(MultiplayerAddOnTest, TheBundlesSettingsFileGivesTheAddOnsSettingsButTheRunsServerWins) {
    test::TempDir bundle;
    ::setenv("GW_BUNDLE_DIR", bundle.path().c_str(), 1);
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before start() reads it.
    std::ofstream(bundle.path() / "gameweave_settings.xml")
        << "<settings><multiplayer-server-url>http://mp.example/master</multiplayer-server-url>"
           "<multiplayer-backdoor>open sesame</multiplayer-backdoor></settings>";
    start();
    EXPECT_EQ(GWSettings::Instance()->getSetting("multiplayer-backdoor").value_or(""), "open sesame");
    // Both the file and the environment name a server here, and the environment's is used; the
    // other setting, found only in the file, still comes through.
    EXPECT_EQ(GWSettings::Instance()->getSetting("multiplayer-server-url").value_or(""), mpServer->masterUrl());
    // The SDK is shut down so that the second start() reads its settings anew, this time without
    // the server's variable. TearDown unsets that variable again, which then does nothing.
    Gameweave::shutdown();

    ::unsetenv("GW_MULTIPLAYER_URL");
    start();
    EXPECT_EQ(GWSettings::Instance()->getSetting("multiplayer-server-url").value_or(""), "http://mp.example/master");
    Gameweave::shutdown();
    ::unsetenv("GW_BUNDLE_DIR");
}

// Needs no running SDK, hence no fixture: the notice is built from the payload alone.
TEST(MultiplayerNotificationDataTest, TakesTheAlertOfThePayload) {
    Ref<GWMultiplayerNotificationData> notice = GWMultiplayerNotificationData::dataWithPushNotification(pushPayload("mp", 0, "Your turn"));
    EXPECT_EQ(notice->notificationText(), "Your turn");
    EXPECT_EQ(notice->notificationCategory(), 9);
    EXPECT_EQ(notice->notificationType(), 9);
    // A payload without "aps" gives an empty text and still yields a notice.
    EXPECT_EQ(GWMultiplayerNotificationData::dataWithPushNotification(Value::dict({}))->notificationText(), "");
}

}  // namespace
}  // namespace gw::testing
