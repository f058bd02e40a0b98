// Start-up, login and shutdown of the SDK against the loopback Gameweave server: what the first
// bootstrap sends and what its reply changes, approval, a denied player, logout, the application
// hooks, and shutdown with requests still under way.
#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotificationInputResponse.h"
#include "sdk/core/banners/GWNotificationView.h"
#include "sdk/core/banners/GWReceivedChallengeNotificationData.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/sdk/kernel/HttpTestSupport.h"
#include "tests/support/FakeHttpServer.h"

namespace gw::testing {
namespace {

// Each test prepares the stored approval and the loopback server, starts the SDK and turns the run
// loop until the login callback or another condition has come. It then compares what the server
// received with what the fixture's doubles for the game, screens, Game Center and store recorded.
// The server outlives a shutdown, so its requests, like the login count, add up over several
// starts within one test. Approval and server failures have to be set before start(), because
// start() may log in by itself.
class FacadeStartUpTest : public FacadeFixture {};

// The running SDK reads the cloud data a plain download brings: the success delegate gets them
// uncompressed.
TEST_F(FacadeStartUpTest, DownloadedCloudDataArriveUncompressed) {
    start();
    // One letter repeated 4000 times compresses well, so the stored form is sure to differ from
    // the plain text.
    const std::string text(4000, 'z');
    const std::vector<uint8_t> plain(text.begin(), text.end());
    const std::vector<uint8_t> blob = GWCompressableData::serializedDataFromData(plain);
    // If the two were equal, the test would pass even when nothing was uncompressed.
    ASSERT_NE(blob, plain);
    test::FakeHttpServer files;
    files.reply("/blob", 200, std::string(blob.begin(), blob.end()), "application/octet-stream");
    auto rec = make<test::CallRecorder>();
    GWPointer<GWHttpService> service(new GWHttpService(files.baseUrl(), false));
    GWPointer<GWBlobDownloadObserver> observer(new GWBlobDownloadObserver(rec->success(), rec->failure(), false));
    service->startRequest("blob", "GET", {}, observer.get());
    ASSERT_TRUE(loop().runUntil([&] { return rec->calls() == 1; }));
    ASSERT_EQ(rec->successes.size(), 1u);
    // The delivery is a data object with the plain bytes, not the raw download that the image
    // tests receive.
    auto* data = dynamic_cast<GWDataObject*>(rec->successes[0].get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bytes(), plain);
    rec->successes.clear();
}

TEST_F(FacadeStartUpTest, AnApprovedPlayersStartUpLogsInAndStoresTheReply) {
    // The server sends its settings with the bootstrap's reply, so they must be in place before
    // the start.
    server->state().settings.set("polling_frequency_default", "45");
    server->state().settings.set("initialize_presence_service", "true");
    GameweaveUserOptions::setUserApprovedWeave();
    std::vector<std::string> posted;
    // Registered before the start to catch the first notices, and removed again once the loop is
    // idle because it writes to a local list.
    auto token = NotificationCenter::defaultCenter().addObserver("", nullptr, [&](const Notification& n) { posted.push_back(n.name); });

    start();
    // The loopback run names no presence server: the login's connect is counted and starts the
    // presence thread, whose client cannot connect; the thread waits for disconnect.
    GWSettings::Instance()->setDefault("presence-host", "");
    waitForLogins();
    // The login callback is not the last step: the banner and other follow-up work may still be
    // queued on the loop.
    loop().runUntilIdle();
    NotificationCenter::defaultCenter().remove(token);

    auto sent = bootstraps();
    ASSERT_EQ(sent.size(), 1u);
    const auto& params = sent[0].params;
    EXPECT_FALSE(params.value("udid").empty());
    EXPECT_FALSE(params.has("user_id"));  // nobody logged in before
    EXPECT_FALSE(params.has("create_new_account"));
    EXPECT_FALSE(params.has("device_token"));
    EXPECT_FALSE(params.value("device_hardware_version").empty());
    EXPECT_FALSE(params.value("device_os_version").empty());
    // The usage statistics go along even on the first start.
    for (const char* stat : {"total_dashboard_duration", "total_dashboard_launches", "total_game_session_duration",
                             "total_game_sessions", "total_online_game_sessions"}) {
        EXPECT_TRUE(params.has(std::string("[user_stats]") + stat)) << stat;
    }

    const std::string id = GameweaveUserOptions::lastLoggedInUserId();
    EXPECT_NE(id, "0");
    // The whole list is compared, so a second login callback or any other event would fail here.
    EXPECT_EQ(game.events, std::vector<std::string>{"online " + id});
    EXPECT_TRUE(Gameweave::isOnline());
    EXPECT_TRUE(GameweaveLogin::hasBootstrapCompleted());
    EXPECT_FALSE(GameweaveLogin::isBootstrapInProgress());
    EXPECT_TRUE(GameweaveSession::provider()->isAuthenticated());
    // The 45 comes from the server's setting, while the frequency in chat keeps its default of 3.
    EXPECT_EQ(GameweaveUserOptions::getPollingFrequencyDefault(), 45);
    EXPECT_EQ(GameweaveUserOptions::getPollingFrequencyInChat(), 3);
    EXPECT_EQ(GameweaveUserOptions::clientApplicationId(), "1");
    EXPECT_TRUE(GameweaveUserOptions::appHasLeaderboards());
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserSharesOnlineStatus());
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 1);
    GWPresenceService* presence = GWPresenceService::sharedInstance();
    ASSERT_NE(presence, nullptr);
    // The queue is named after the player, so it can be right only once the reply has given his
    // id.
    EXPECT_EQ(presence->presenceQueue(), "/queue/user." + id);
    EXPECT_FALSE(presence->pipeHttpOverPresence());
    EXPECT_EQ(presence->retriesAttempted(), 1);  // the login asked it to connect
    EXPECT_TRUE(presence->hasPresenceThread());
    EXPECT_TRUE(presence->isActive());
    EXPECT_FALSE(GWPresenceService::sharedInstance()->isHttpPipeEnabled());
    EXPECT_EQ(GWPresenceHost::current().localUserId(), id);  // presence logs in as this player
    // The offline block reached the store's owners, stamped, for the reply's player.
    EXPECT_EQ(store.calls,
              (std::vector<std::string>{"user " + id + " " + GameweaveUserOptions::lastLoggedInUserName(),
                                        "achievements " + id + " 0", "leaderboards " + id + " 0 stamped"}));
    // Other notices are posted as well, so this one is looked for and the list is not compared
    // whole.
    EXPECT_NE(std::find(posted.begin(), posted.end(), GWNSNotificationUserOnline), posted.end());
    // The login banner greets the player (refused by the game and shown its own way).
    EXPECT_EQ(game.banners, std::vector<std::string>{"Welcome back, " + GameweaveUserOptions::lastLoggedInUserName()});
    EXPECT_EQ(GameweaveUserOptions::numberOfOnlineGameSessions(), 1);
}

// A run may name its own presence server (a broker on a port of its own, with a private authority's
// certificate); a port that is no port leaves the standard one.
TEST_F(FacadeStartUpTest, TheEnvironmentNamesThePresenceServerItsPortAndItsAuthority) {
    // One start: the two environment values and the host and port expected from them. 70000 is a
    // number but does not fit a 16-bit port; cut to size it would become 70000 - 65536 = 4464, so
    // it has to be refused, not converted.
    struct Case {
        const char* host;
        const char* caFile;
        std::string wantedHost;
        uint16_t wantedPort;
    } cases[] = {
        {"localhost:16804", "/run/broker/ca.pem", "localhost", 16804},
        {"presence.example.net", "", "presence.example.net", GWPresenceHost::kPresencePort},
        {"localhost:port", "", "localhost", GWPresenceHost::kPresencePort},
        {"localhost:70000", "", "localhost", GWPresenceHost::kPresencePort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        ::setenv("GW_PRESENCE_HOST", c.host, 1);
        ::setenv("GW_PRESENCE_CA_FILE", c.caFile, 1);
        // The environment is set before the start, and each case gets a start of its own to pick
        // it up.
        start();
        GWPresenceHost& host = GWPresenceHost::current();
        EXPECT_EQ(host.presenceHost(), c.wantedHost);
        EXPECT_EQ(host.presencePort(), c.wantedPort);
        EXPECT_EQ(host.presenceTls().trustedCertificatesFile, c.caFile);
        // Naming an authority of its own adds trust in that file but does not switch the chain
        // check off.
        EXPECT_TRUE(host.presenceTls().validatesCertificateChain);
        Gameweave::shutdown();
    }
    ::unsetenv("GW_PRESENCE_HOST");
    ::unsetenv("GW_PRESENCE_CA_FILE");
}

TEST_F(FacadeStartUpTest, TheNextStartUpNamesThePlayerAndKeepsTheSession) {
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    const std::string id = GameweaveUserOptions::lastLoggedInUserId();
    // Kept in a local, because after the shutdown the class operation answers "0".
    const std::string firstSession = GameweaveSession::sessionId();
    Gameweave::shutdown();
    EXPECT_EQ(GameweaveSession::sessionId(), "0");

    start();
    // The game's login count runs on over the shutdown, so 2 means one login for each start.
    waitForLogins(2);
    auto sent = bootstraps();
    ASSERT_EQ(sent.size(), 2u);
    // The player was read back from the store: the first bootstrap of a fresh install had no
    // user_id.
    EXPECT_EQ(sent[1].params.value("user_id"), id);
    // The first start's session was counted and stored, and the next bootstrap reports it.
    EXPECT_EQ(sent[1].params.value("[user_stats]total_game_sessions"), "1");
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), id);
    // The player carries over, but the second start has a session id of its own, again a UUID.
    EXPECT_NE(GameweaveSession::sessionId(), firstSession);
    EXPECT_TRUE(Device::isUUID(GameweaveSession::sessionId()));
}

TEST_F(FacadeStartUpTest, APlayerNeverAskedSeesTheApprovalScreenUnlessTheGameShowsItsOwn) {
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        // In the second round the game says that it has its own approval screen and shows it, so
        // the SDK must not put up another.
        game.hasCustomApproval = custom;
        game.customApprovalAnswer = custom;
        screens.shown.clear();
        start();
        loop().runUntilIdle();
        EXPECT_EQ(screens.shown, custom ? std::vector<std::string>{} : std::vector<std::string>{"approval"});
        // Whichever screen is shown, nothing goes to the server before the player has answered.
        EXPECT_EQ(bootstraps().size(), 0u);
        Gameweave::shutdown();
    }
}

TEST_F(FacadeStartUpTest, ApprovingLogsInAndTheDeferredCallbackArrivesOnce) {
    // Keeps the introduction on screen after approval, so the moment it goes away is in the test's
    // hands.
    screens.keepLinkSocialNetworksUp = true;
    start();
    GameweaveLogin::userDidApproveWeave(true);
    // The first-run introduction is up: the logged-in callback waits for it.
    ASSERT_TRUE(loop().runUntil([&] { return !GameweaveLogin::isBootstrapInProgress() && bootstraps().size() == 1; }));
    EXPECT_EQ(GameweaveUserOptions::hasUserApprovedWeave(), true);
    EXPECT_EQ(screens.shown, (std::vector<std::string>{"approval", "link social networks"}));
    EXPECT_TRUE(game.events.empty());
    // The introduction going away delivers the waiting callback at once, without a turn of the
    // loop.
    GameweaveLogin::dismissRootControllerOrItsModal();
    EXPECT_EQ(game.logins(), 1u);
    GameweaveLogin::dismissRootControllerOrItsModal();  // a later screen going away repeats nothing
    EXPECT_EQ(game.logins(), 1u);
}

TEST_F(FacadeStartUpTest, ADeniedPlayerIsNeverBootstrappedAndGetsGameCenterOnly) {
    GameweaveUserOptions::setUserDeniedWeave();
    GameweaveSettingsDictionary settings;
    settings.values.set(GameweaveSettingGameCenterEnabled, Value(true));
    start(settings);
    // An explicit login is tried as well, since a denial has to stop that path and not just the
    // automatic login at start.
    GameweaveLogin::loginWithUserId("5", GWDelegate(), GWDelegate());
    loop().runUntilIdle();
    // Requests of every kind are counted, not just bootstraps: a denied player causes no traffic
    // at all.
    EXPECT_EQ(server->requestCount(), 0u);
    // Game Center is set up by the start and again by the explicit login, and nothing else takes
    // part.
    EXPECT_EQ(gameCenter.created, 2);
    EXPECT_TRUE(screens.shown.empty());
    Gameweave::shutdown();
    EXPECT_EQ(gameCenter.released, 1);
}

TEST_F(FacadeStartUpTest, TheGamesOverridesAreTriedBeforeTheSdksNamesAndGoWithoutThem) {
    GameweaveUserOptions::setUserDeniedWeave();
    // The loader puts a class name together from prefix, name and "Controller": "BL" +
    // "ScoreBoard" + "Controller".
    ClassRegistry::registerClass("BLScoreBoardController", [] { return Ref<Object>(make<ViewController>()); });
    GameweaveSettingsDictionary settings;
    settings.values.set(GameweaveSettingOverrideSuffixString, Value("Bl"));
    settings.values.set(GameweaveSettingOverrideClassNamePrefixString, Value("BL"));
    start(settings);
    EXPECT_EQ(GWControllerLoader::getControllerClass("ScoreBoard"), std::optional<std::string>("BLScoreBoardController"));
    Gameweave::shutdown();
    start();
    // The BL class is still registered, but the second start had no override settings, so its
    // prefix is no longer tried. The GW class is registered only further down, so nothing is found
    // here.
    EXPECT_EQ(GWControllerLoader::getControllerClass("ScoreBoard"), std::nullopt);
    Gameweave::shutdown();

    // The SDK's own names are set anew at each start, whatever was set before it.
    ClassRegistry::registerClass("GWScoreBoardController", [] { return Ref<Object>(make<ViewController>()); });
    // Left in place, this prefix would make the loader look for XXScoreBoardController; the start
    // puts the SDK's own back.
    GWControllerLoader::setClassNamePrefix(std::string("XX"));
    start();
    EXPECT_EQ(GWControllerLoader::getControllerClass("ScoreBoard"), std::optional<std::string>("GWScoreBoardController"));
    Gameweave::shutdown();
}

TEST_F(FacadeStartUpTest, LogoutStoresTheDenialAndForgetsThePlayer) {
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    const std::string id = GameweaveUserOptions::lastLoggedInUserId();
    // The approval is stored as the text "YES" or "NO", and the player as an archive of the whole
    // user.
    EXPECT_EQ(UserDefaults::standard().stringForKey("GameweaveUserOptionUserWeaveApproval"), "YES");
    EXPECT_EQ(GWUser::unarchive(UserDefaults::standard().objectForKey("GameweaveUserOptionLocalUser"))->userId(), id);

    GameweaveLogin::logoutUser();
    EXPECT_EQ(game.events.back(), "logout " + id);
    EXPECT_EQ(UserDefaults::standard().stringForKey("GameweaveUserOptionUserWeaveApproval"), "NO");
    // The stored player is replaced and not removed: the archive still unarchives, now to a user
    // with id "0".
    EXPECT_EQ(GWUser::unarchive(UserDefaults::standard().objectForKey("GameweaveUserOptionLocalUser"))->userId(), "0");
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), "0");
    EXPECT_FALSE(GameweaveSession::provider()->isAuthenticated());
    EXPECT_FALSE(Gameweave::isOnline());
    // Logging out also takes back the completed bootstrap, so the login state is that of a player
    // who has not logged in.
    EXPECT_FALSE(GameweaveLogin::hasBootstrapCompleted());
    EXPECT_FALSE(GameweaveHooks::isDashboardInOnlineMode());
}

TEST_F(FacadeStartUpTest, TheLoginFetchesTheAnnouncementsAndGoingOfflineForgetsThem) {
    // The announcement is on the server before the login, filed under application 1, the same id
    // as in the download's path below.
    server::DiscussionRecord news;
    news.kind = server::DiscussionRecord::Kind::Announcement;
    news.applicationId = 1;
    news.userId = server->state().users.create("Developer").id;
    news.subject = "Season two";
    server->state().forums.startDiscussion(news, "New boards");
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    // The service and its list may not exist yet while the loop turns, so both are checked for
    // null before the count is read.
    ASSERT_TRUE(loop().runUntil([] {
        auto* service = GWAnnouncementService::sharedInstance();
        return service && service->announcements() && service->announcements()->count() == 1;
    }));
    size_t downloads = 0;
    // Each comparison adds 0 or 1. Exactly one download shows that the login does not fetch the
    // list twice.
    for (const auto& r : server->requests()) downloads += r.path == "client_applications/1/forums/announcements.xml";
    EXPECT_EQ(downloads, 1u);

    GameweaveLogin::logoutUser();  // the dashboard goes offline
    // Going offline drops the list itself: the answer is null and not an empty list.
    EXPECT_EQ(GWAnnouncementService::sharedInstance()->announcements(), nullptr);
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 0u);
}

TEST_F(FacadeStartUpTest, AChallengePushedWhileRunningIsFetchedAndShownAsABanner) {
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    // Lets the login's own notices come through, so that they can be cleared before the challenge
    // is pushed.
    loop().runUntilIdle();
    const int64_t ann = server->state().users.create("Ann").id;
    auto& db = server->state().database;
    const int64_t definition = db.execute("INSERT INTO challenge_definitions (application_id, name) VALUES (1, 'Fastest win')");
    // Three rows are needed: the definition, the challenge Ann made from it, and the copy
    // addressed to the logged-in player.
    const int64_t challenge = db.execute(
        "INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, data, created_at) "
        "VALUES (?, ?, 'Beat me', '', '', x'', 0)",
        {definition, ann});
    const int64_t copy = db.execute("INSERT INTO challenges_users (challenge_id, user_id) VALUES (?, ?)",
                                    {challenge, std::stoll(GameweaveUserOptions::lastLoggedInUserId())});
    game.notices.clear();

    // The resource id of a push is the id of the player's copy in challenges_users, not the id of
    // the challenge.
    auto push = [](int64_t id) {
        return Value::dict({{"notification_type", "challenge"}, {"resource_id", std::to_string(id)}});
    };
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(push(copy)));
    // The count rises as soon as the push is handled, before the challenge has been downloaded.
    EXPECT_EQ(GameweaveUserOptions::unviewedChallengesCount(), 1u);
    ASSERT_TRUE(loop().runUntil([&] { return game.notices.size() == 1; }));
    // The cast tells the two outcomes apart: a challenge that arrived brings its own kind of
    // notice with the challenge in it, a failure just a text.
    auto* shown = dynamic_cast<GWReceivedChallengeNotificationData*>(game.notices[0].get());
    ASSERT_NE(shown, nullptr);
    auto* received = dynamic_cast<GWChallengeToUser*>(shown->receivedChallengeToUser());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->bannerChallengerName(), "Ann");
    EXPECT_FALSE(received->bannerChallengerIsLocalPlayer());

    // A challenge the server does not know: the failure banner.
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(push(copy + 100)));
    // No copy has an id 100 higher, so the download fails; the push was still answered with true,
    // because it was recognized before the server was asked.
    ASSERT_TRUE(loop().runUntil([&] { return game.notices.size() == 2; }));
    EXPECT_EQ(game.banners.back(), "Error downloading challenge.");
}

// The running SDK makes banners and the pages a tapped notice opens by name with the controller
// loader: the bundle's layouts first, then the registered classes.
TEST_F(FacadeStartUpTest, BannersAndTappedNoticePagesAreLoadedByNameThroughTheControllerLoader) {
    start();
    // "EmptyDataSet" is only a layout of the bundle: no class of that name makes it.
    ASSERT_FALSE(ClassRegistry::has("GWEmptyDataSetController"));
    auto nav = make<NavigationController>(make<ViewController>());
    // Responding makes the controller from its name and pushes it onto the navigation controller,
    // whose root is a plain ViewController.
    GWInputResponsePushController::responseWithControllerName("EmptyDataSet", nav.get(), false)->respondToInput();
    // The cast fails for the plain root, so it also shows that something was pushed.
    EXPECT_TRUE(dynamic_cast<GWDeadEndErrorController*>(nav->topViewController()));

    // A banner made from the bundle's layout (a game's own would replace it), with its parts.
    Ref<View> banner = GWCoreHost::current().loadView("NotificationView");
    // The same view must be both the owner its layout was loaded for and a notification view.
    EXPECT_TRUE(dynamic_cast<GWLayoutOwner*>(banner.get()));
    auto* plain = dynamic_cast<GWNotificationView*>(banner.get());
    ASSERT_TRUE(plain);
    // These parts are connected from the layout; a view made without it would leave them null.
    EXPECT_TRUE(plain->viewToMove() && plain->notice());
}

TEST_F(FacadeStartUpTest, ResigningAndBecomingActiveRestoreThePollersPeriod) {
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    // 12 is an ordinary period. 0 is also what the poller has while the game is inactive, so this
    // round shows that a stopped poller stays stopped after the return.
    for (double period : {12.0, 0.0}) {
        SCOPED_TRACE(period);
        GameweaveSession::setPollingFrequency(period);
        Gameweave::applicationWillResignActive();
        EXPECT_EQ(GameweaveSession::poller()->getPollingFrequency(), 0.0);
        Gameweave::applicationDidBecomeActive();
        EXPECT_EQ(GameweaveSession::poller()->getPollingFrequency(), period);
        // The expected number is taken from the current count, so each round waits for just one
        // more login.
        waitForLogins(game.logins() + 1);  // becoming active logs in again
    }
    // One bootstrap from the start and one from each of the two returns.
    EXPECT_EQ(bootstraps().size(), 3u);
}

TEST_F(FacadeStartUpTest, ShutdownCancelsWhatIsUnderWayAndNothingIsCalledAfterIt) {
    GameweaveUserOptions::setUserApprovedWeave();
    // The held bootstrap keeps the login unfinished, with one request pending at the provider when
    // the shutdown comes.
    server->failures().set("bootstrap.xml", server::FailureRule::of(server::FailureRule::Kind::Hold));
    start();
    // The request has to have reached the server first, or there would be nothing under way to
    // cancel.
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    EXPECT_EQ(GameweaveSession::provider()->pendingRequests().size(), 1u);
    Gameweave::shutdown();
    // The answer is let go only after the shutdown, so it would reach any callback that was still
    // connected.
    server->failures().release();
    loop().advance(120);  // past every time-out
    EXPECT_TRUE(game.events.empty());
    EXPECT_TRUE(game.banners.empty());
    EXPECT_EQ(GameweaveSession::sharedInstance(), nullptr);
}

TEST_F(FacadeStartUpTest, AnUnreachableServerLogsInOffline) {
    GameweaveUserOptions::setUserApprovedWeave();
    server->stop();  // nobody listens on its port any more
    start();
    waitForLogins();
    loop().runUntilIdle();
    // The login callback comes even when the login fails, reporting offline with the id for
    // nobody; that is also what waitForLogins() returns on.
    EXPECT_EQ(game.events, std::vector<std::string>{"offline 0"});
    // The failed login's banner, then the login check's announcement download, which needs a login
    // the player does not have: it is given up with the login-flow banner.
    EXPECT_EQ(game.banners, (std::vector<std::string>{"Not Logged In To Gameweave", "Unable to login to Gameweave. Restart to try again."}));
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_FALSE(Gameweave::isOnline());
    EXPECT_FALSE(GameweaveLogin::isBootstrapInProgress());
    EXPECT_EQ(GameweaveUserOptions::numberOfGameSessions(), 2);  // the failed login and the login check
}

TEST_F(FacadeStartUpTest, TheLoginBannerNamesTheFirstCountThatIsNotZero) {
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    // The login's own banner has to be out of the way, or it could land in the first case.
    loop().runUntilIdle();
    const std::string name = GameweaveUserOptions::lastLoggedInUserName();
    // The four counts stand in the order in which the banner considers them.
    struct Case {
        uint32_t challenges, invites, ims, friends;
        std::string text;
    };
    // The first row has 4 invitations too, yet the 1 challenge wins; in the second, 2 invitations
    // come before the 1 conversation. The counts of 1 and of more than 1 also cover both forms of
    // the noun, and with four zeros the plain welcome is left.
    const Case cases[] = {
        {1, 4, 0, 0, "Hi " + name + "! You have 1 new challenge."},
        {0, 2, 1, 0, "Hi " + name + "! You have 2 new invitations."},
        {0, 0, 3, 0, "Hi " + name + "! You have 3 unread conversations."},
        {0, 0, 0, 1, "Hi " + name + "! You have 1 pending friend."},
        {0, 0, 0, 0, "Welcome back, " + name},
    };
    for (const Case& c : cases) {
        GameweaveUserOptions::setUnviewedChallengesCount(c.challenges);
        // The arguments are messages, posts and invitations, so the invitations go last. Setting
        // all the counts in each round leaves nothing over from the one before.
        GameweaveUserOptions::setUnreadIMCount(c.ims, 0, c.invites);
        GameweaveUserOptions::setPendingFriendsCount(c.friends);
        game.banners.clear();
        GameweaveLogin::loginShowNotifications();
        loop().runUntilIdle();
        EXPECT_EQ(game.banners, std::vector<std::string>{c.text});
    }
}

TEST_F(FacadeStartUpTest, AKnownPlayerWhoCannotReachTheServerIsWelcomedOffline) {
    GameweaveUserOptions::setUserApprovedWeave();
    // The first start logs in normally, so that a player is stored for the offline welcome to
    // name.
    start();
    waitForLogins();
    const std::string name = GameweaveUserOptions::lastLoggedInUserName();
    Gameweave::shutdown();
    // The server can be reached but answers each bootstrap with 500, which counts as a failed
    // login just like a server that is gone.
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(500));
    game.banners.clear();
    start();
    // The failed login is counted too: one from the first start and one offline from this start.
    waitForLogins(2);
    loop().runUntilIdle();
    // A stored player is greeted by name, where a start without one shows the "Not Logged In"
    // banner instead.
    EXPECT_EQ(game.banners, std::vector<std::string>{"Welcome back, " + name + ", you are OFFLINE"});
}

}  // namespace
}  // namespace gw::testing
