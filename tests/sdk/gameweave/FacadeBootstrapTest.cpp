// The bootstrap exchange itself: what the request carries in each case, callers that arrive while a
// bootstrap runs, replies that hold no record, and the fixed orders the services start and stop in.
#include <gtest/gtest.h>

#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/GWServiceRegistry.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveAddOn.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/social/GWServerNotificationService.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {
namespace {

// Counts the delegates a caller hears.
struct Caller : Object, GWCallbackable {
    // The object passed along is ignored; what counts is which handler ran. Tests wait for
    // successes + failures to reach 1, so an unexpected outcome ends the wait at once instead of
    // running it to its limit.
    void succeeded(Object*) { ++successes; }
    void failed(Object*) { ++failures; }
    GWDelegate success() { return GWDelegate(this, &Caller::succeeded); }
    GWDelegate failure() { return GWDelegate(this, &Caller::failed); }
    int successes = 0, failures = 0;
};

class FacadeBootstrapTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        // The approval is stored before a test calls start(), so it is in place when the SDK comes
        // up.
        GameweaveUserOptions::setUserApprovedWeave();
    }
    // Starts the SDK and waits for its first login.
    void startAndLogIn() {
        start();
        waitForLogins();
    }
};

TEST_F(FacadeBootstrapTest, TheRequestCarriesOnlyWhatTheCallerGave) {
    startAndLogIn();
    // How the request is made: the provider's entry, or the service's long form or one of its two
    // shorter forms (no user id; no user id and no new account).
    enum class Entry { Provider, Service, NoUser, NoUserNoCreate };
    // The first four fields are what the caller gives, the `sent` fields what the server must see.
    // An empty optional among the latter means that the parameter is absent from the request,
    // which is different from present but empty.
    struct Case {
        Entry entry;
        std::optional<std::string> userId;
        bool forceCreate;
        std::optional<std::vector<uint8_t>> token;
        std::optional<std::string> sentUserId, sentCreate, sentToken;
    };
    // Read once before the loop, because the cases log in again and one of them asks for a new
    // account, which could change the stored id.
    const std::string me = GameweaveUserOptions::lastLoggedInUserId();
    const std::vector<uint8_t> token{0xde, 0xad, 0xbe, 0xef, 0x01, 0x02};
    // A user id of "0" counts as no user, so the second case sends none. The six token bytes
    // travel as lower-case hex in groups of four bytes: "deadbeef", an escaped space, then "0102".
    const Case cases[] = {
        {Entry::Provider, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {Entry::Service, std::string("0"), false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {Entry::Provider, me, false, token, me, std::nullopt, std::string("deadbeef%200102")},
        {Entry::Service, std::nullopt, true, std::nullopt, std::nullopt, std::string("true"), std::nullopt},
        {Entry::NoUser, std::nullopt, true, token, std::nullopt, std::string("true"), std::string("deadbeef%200102")},
        {Entry::NoUserNoCreate, std::nullopt, false, token, std::nullopt, std::nullopt, std::string("deadbeef%200102")},
    };
    for (const Case& c : cases) {
        // The first login and the earlier cases have left bootstraps in the record; without this
        // the check for exactly one would fail.
        server->clearRequests();
        Ref<Caller> caller = make<Caller>();
        switch (c.entry) {
            case Entry::Provider:
                ASSERT_TRUE(GameweaveSession::provider()->loginAndBootstrapWithDeviceToken(
                    c.token, c.forceCreate, c.userId, caller->success(), caller->failure()));
                break;
            case Entry::Service:
                ASSERT_TRUE(GWBootstrapService::doBootstrapWithDeviceToken(c.token, c.forceCreate, c.userId,
                                                                           caller->success(), caller->failure()));
                break;
            case Entry::NoUser:
                ASSERT_TRUE(GWBootstrapService::doBootstrapWithDeviceToken(c.token, c.forceCreate, caller->success(),
                                                                           caller->failure()));
                break;
            case Entry::NoUserNoCreate:
                ASSERT_TRUE(GWBootstrapService::doBootstrapWithDeviceToken(c.token, caller->success(), caller->failure()));
                break;
        }
        ASSERT_TRUE(loop().runUntil([&] { return caller->successes + caller->failures == 1; }));
        EXPECT_EQ(caller->successes, 1);
        auto sent = bootstraps();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].params.get("user_id"), c.sentUserId);
        // For the new-account flag the comparison covers presence and not the text, so a false
        // flag must leave the parameter out altogether.
        EXPECT_EQ(sent[0].params.get("create_new_account").has_value(), c.sentCreate.has_value());
        EXPECT_EQ(sent[0].params.get("device_token"), c.sentToken);
        // The push environment goes out together with the device token and is left out when there
        // is none.
        EXPECT_EQ(sent[0].params.get("apns_environment").has_value(), c.token.has_value());
    }
}

TEST_F(FacadeBootstrapTest, CallersArrivingWhileABootstrapRunsAreAnsweredWhenItEnds) {
    // The server keeps the reply back until release(), which holds the bootstrap open for as long
    // as the test needs.
    server->failures().set("bootstrap.xml", server::FailureRule::of(server::FailureRule::Kind::Hold));
    start();
    // One waiting request proves that the bootstrap has reached the server. Logins made before
    // this point might not meet a running exchange.
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    Ref<Caller> first = make<Caller>(), second = make<Caller>();
    GameweaveLogin::loginWithUserId("0", first->success(), first->failure());
    GameweaveLogin::loginWithUserId("0", second->success(), second->failure());
    server->failures().release();
    // The wait is for the caller that came last; the first one must have been answered by then as
    // well.
    ASSERT_TRUE(loop().runUntil([&] { return second->successes + second->failures == 1; }));
    EXPECT_EQ(first->successes, 1);
    EXPECT_EQ(second->successes, 1);
    EXPECT_EQ(bootstraps().size(), 1u);  // one exchange answered everyone
    EXPECT_EQ(game.logins(), 1u);
}

TEST_F(FacadeBootstrapTest, AReplyWithoutItsRecordFailsTheLoginAndStoresNothing) {
    // The status is 200, so the failure has to come from reading the reply and not from the
    // transport. The rule applies from the very first login, which the game hears as "offline 0".
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(200, "<resources></resources>"));
    start();
    waitForLogins();
    EXPECT_EQ(game.events, std::vector<std::string>{"offline 0"});
    // Three ways to lack the record: an empty resource list, an offline block with no bootstrap
    // beside it, and no body at all. In each the caller hears one failure, no bootstrap remains
    // marked as running, and the user id, the provider's token and the offline store stay as they
    // were.
    for (const char* body : {"<resources></resources>", "<resources><offline/></resources>", ""}) {
        SCOPED_TRACE(body);
        server->failures().set("bootstrap.xml", server::FailureRule::withStatus(200, body));
        Ref<Caller> caller = make<Caller>();
        GameweaveLogin::loginWithUserId("", caller->success(), caller->failure());
        ASSERT_TRUE(loop().runUntil([&] { return caller->successes + caller->failures == 1; }));
        EXPECT_EQ(caller->failures, 1);
        EXPECT_FALSE(GameweaveLogin::isBootstrapInProgress());
        EXPECT_FALSE(GameweaveLogin::isSuccessfullyBootstrapped());
        EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), "0");
        EXPECT_FALSE(GameweaveSession::provider()->isAuthenticated());
        EXPECT_TRUE(store.calls.empty());
    }
}

TEST_F(FacadeBootstrapTest, AnOfflineBlockWithoutItsPlayerIsNotApplied) {
    // The bootstrap record is there with a token and secret, so the login itself succeeds. The
    // offline block has achievements but no user to attach them to, so it is passed over whole:
    // the last user id stays "0" and the store gets no calls.
    server->failures().set("bootstrap.xml",
                           server::FailureRule::withStatus(200, "<resources><bootstrap><access_token>t</access_token>"
                                                                "<access_token_secret>s</access_token_secret></bootstrap>"
                                                                "<offline><achievements/></offline></resources>"));
    start();
    waitForLogins();
    EXPECT_TRUE(GameweaveLogin::isSuccessfullyBootstrapped());
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), "0");
    EXPECT_TRUE(store.calls.empty());
}

TEST_F(FacadeBootstrapTest, TheDebugOverridesReplaceTheGamesKeyAndSecret) {
    // Add-ons stay registered for the process: this one sets the overrides only while `active`.
    struct Overrides : GameweaveAddOn {
        void defaultSettings(GWSettings& settings) override {
            // Once inactive, the add-on leaves the settings alone, and later tests in the same
            // process run with the game's own key.
            if (!active) return;
            settings.setDefault("debug-override-key", "OverrideKey0123456789");
            settings.setDefault("debug-override-secret", "override-secret");
        }
        bool active = true;
    };
    // Static because the registration keeps a pointer to it after this test has returned.
    static Overrides overrides;
    // Set again on each run: the static is initialised once per process, and a repeated run would
    // find the false left behind by the previous one.
    overrides.active = true;
    Gameweave::registerAddOn(&overrides);
    // The server has to know the overriding consumer before start(), or it could not check the
    // first request's signature.
    server->addConsumer("OverrideKey0123456789", "override-secret");
    start();
    waitForLogins();
    overrides.active = false;
    EXPECT_EQ(GameweaveSession::productKey(), "OverrideKey0123456789");
    EXPECT_EQ(game.events.size(), 1u);
    // rfind with position 0 is a prefix test: the event must begin with "online ", and the user id
    // after it may be anything.
    EXPECT_EQ(game.events[0].rfind("online ", 0), 0u);  // the server took the overriding consumer's signature
}

TEST_F(FacadeBootstrapTest, ServicesStartAndStopInTheirFixedOrders) {
    const auto& up = GWServiceRegistry::initializationOrder();
    const auto& down = GWServiceRegistry::shutdownOrder();
    EXPECT_EQ(up.front(), std::string("GWOfflineService"));
    EXPECT_EQ(up.back(), std::string("GWInviteService"));
    EXPECT_EQ(down.front(), std::string("GWGameDiscoveryService"));
    EXPECT_EQ(down.back(), std::string("GWPresenceService"));
    // Sorted copies take the order out of the comparison, leaving the question of whether both
    // lists hold the same names. Sorting also puts equal names side by side, which std::unique
    // needs in order to find a duplicate.
    std::vector<std::string> a(up.begin(), up.end()), b(down.begin(), down.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);  // the same 28 names
    EXPECT_EQ(std::unique(a.begin(), a.end()), a.end());

    std::vector<std::string> events;
    // Two services bound by the test before start-up, in place of the SDK's own.
    for (const char* name : {"GWInviteService", "GWGameDiscoveryService"}) {
        // The callbacks run long after this loop, so each one holds its own copy of the name,
        // while both write to the test's local `events` by reference.
        std::string n = name;
        ASSERT_TRUE(GWServiceRegistry::bind(n, [&events, n] { events.push_back("start " + n); },
                                            [&events, n] { events.push_back("stop " + n); }));
    }
    // Binding is limited to names in the fixed lists; an unlisted name is refused even when, as in
    // the next line, such a service exists.
    EXPECT_FALSE(GWServiceRegistry::bind("GWNoSuchService", {}, {}));
    EXPECT_FALSE(GWServiceRegistry::bind("GWServerNotificationService", {}, {})) << "not one of the 28";
    start();
    waitForLogins();
    // Starting the SDK does not bring this service up along with the listed ones.
    EXPECT_EQ(GWServerNotificationService::sharedInstance(), nullptr);
    Gameweave::shutdown();
    // The invite service was bound first yet starts last, so the order comes from the registry and
    // not from the calls to bind. Shutdown is not the mirror of start-up: the discovery service
    // starts before the invite service and also stops before it.
    EXPECT_EQ(events, (std::vector<std::string>{"start GWGameDiscoveryService", "start GWInviteService",
                                                "stop GWGameDiscoveryService", "stop GWInviteService"}));
    // The bindings must not outlive the test, since their callbacks refer to the local `events`
    // and a later start would write to a vector that is gone.
    GWServiceRegistry::unbind("GWInviteService");
    GWServiceRegistry::unbind("GWGameDiscoveryService");
}

TEST_F(FacadeBootstrapTest, TheLoginReplyMapKnowsTheOfflineBlockAndItsMembers) {
    GWPointer<GWResourceNameMap> map(new GWResourceNameMap);
    // The service is brought up alone, without starting the SDK, because the map can be filled
    // without any request; the shutdown at the end is its counterpart.
    GWBootstrapService::initializeService();
    GWBootstrapService::sharedInstance()->populateKnownResources(map.get());
    std::vector<std::string> names;
    for (const auto& d : map->descriptions()) names.push_back(d.name);
    // The vectors are compared element by element, so the order in which the names are registered
    // is checked too, and a newly added resource has to be entered here at its place.
    EXPECT_EQ(names, (std::vector<std::string>{"bootstrap", "game_profile_page_info", "offline", "achievement",
                                               "unlocked_achievement", "high_score", "leaderboard",
                                               "leaderboard_aggregation", "user"}));
    GWBootstrapService::shutdownService();
}

}  // namespace
}  // namespace gw::testing
