// The application delegate's start-up: the intro plays its 17 frames on the virtual clock, the
// screen stays on the start state until the intro's stop notification, then the content is loaded
// and the splash screen comes up; termination writes both files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/FileUtil.h"
#include "engine/utility/QLTime.h"
#include "game/GameGlobals.h"
#include "game/app/GameController.h"
#include "game/app/GameweaveConfiguration.h"
#include "game/app/OnlineServices.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/SettingsScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecureStore.h"
#include "platform/http/NetworkReachability.h"
#include "platform/http/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/game/GameFixture.h"
#include "tests/support/LoadedMachine.h"

namespace gw {
namespace {

class GameControllerTest : public gw::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        game_test::useHeadlessGameEnvironment();
        ResetGameGlobals();
    }
    void TearDown() override {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        computerOpponent.waitForSearch();
        RemoveSettingsGUI();
        UnloadGameContent();
        ReleaseLobby();
        ResetGameGlobals();
        TextureController::getInstance()->releaseAll();
        QuillonController::destroyInstance();
        delegate.reset();
        SoundController::destroyInstance();
        PopupPresenter::reset();
        Application::shared().reset();
        QLTime::setClock({});
        PlatformTest::TearDown();
    }
    Ref<GameController> delegate = make<GameController>();
};

TEST_F(GameControllerTest, TheIntroPlaysItsFramesThenTheContentLoadsAndTheSplashScreenComesUp) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    int starts = 0, stops = 0;
    NotificationCenter::defaultCenter().addObserver("ImageAnimatorDidStartNotification", nullptr,
                                                    [&](const Notification&) { ++starts; }, this);
    NotificationCenter::defaultCenter().addObserver("ImageAnimatorDidStopNotification", nullptr,
                                                    [&](const Notification&) { ++stops; }, this);
    delegate->applicationDidFinishLaunching();
    ImageAnimatorViewController* intro = delegate->animator.get();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->animationNumFrames, 17);
    EXPECT_EQ(intro->shownFrame(), 0);
    EXPECT_EQ(starts, 1);
    EXPECT_NE(delegate->window->viewWithTag(200000), nullptr);
    // The engine's view covers the whole turned screen, so touches reach it everywhere.
    const Rect frame = QuillonController::getInstance()->View()->frame();
    EXPECT_EQ(frame.size.width, 480);
    EXPECT_EQ(frame.size.height, 320);
    // Frames run the start screen while the intro plays; nothing is loaded.
    loop().advance(16.5 / 18.0);
    EXPECT_EQ(intro->shownFrame(), 16);
    EXPECT_EQ(State, GUI_INIT);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(stops, 0);
    loop().advance(1.0 / 18.0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(State, SPLASH_SCREEN);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(videoPlayed);
    EXPECT_EQ(delegate->window->viewWithTag(200000), nullptr);
    loop().advance(0.5);  // the frame loop goes on with the splash screen

    volumeLevel = 0.25f;
    SoundOn = false;
    delegate->applicationWillTerminate();
    EXPECT_EQ(std::filesystem::file_size(FileUtil::getInstance()->getDocumentsPath("settings", "data")), 12u);
    // No board was ever set up: there is no game to write.
    EXPECT_FALSE(std::filesystem::exists(FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data")));
    NotificationCenter::defaultCenter().removeOwner(this);
}

TEST_F(GameControllerTest, AfterTheIntroTheGameLogsInToTheServerTheEnvironmentNamesAndShutsDownOnTermination) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    server::GameweaveServer::Options options;
    options.guard = test::loopbackGuard();
    options.consumers = {{kGameweaveProductKey, kGameweaveProductSecret}};
    server::GameweaveServer server(options);
    server::LeaderboardRecord victories;
    victories.id = 463844;
    victories.name = "Victories";
    server.state().scores.defineLeaderboard(victories);
    server.start();
    ::setenv("GW_SERVER_URL", server.baseUrl().c_str(), 1);
    SecureStore::standard().removeAll();
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    GameweaveUserOptions::setUserApprovedWeave();       // the player answered the approval question before
    GameweaveUserOptions::setDoneWithGetTheMost(true);  // and went through the first-run pages
    const std::vector<uint8_t> token{0xDE, 0xAD, 0xBE, 0xEF};
    Application::shared().setPushServiceDeviceToken(token);  // a push service that answers

    delegate->applicationDidFinishLaunching();
    loop().advance(18.0 / 18.0);
    ASSERT_EQ(State, SPLASH_SCREEN);
    ASSERT_TRUE(Gameweave::isRunning());
    EXPECT_EQ(GameweaveSession::getDashboardOrientation(), 3);
    EXPECT_EQ(GameweaveSession::applicationShortDisplayName(), "Brainloaf");
    // The bundle's offline configuration was applied (it names the board of victories, which the
    // login keeps).
    EXPECT_NE(GWOfflineService::getTableVersion("offline_config_file_date"), 0);
    EXPECT_TRUE(GWLeaderboardService::getLeaderboardDetails("463844"));
    ASSERT_TRUE(loop().runUntil([] { return GWLogin; }));
    EXPECT_TRUE(Gameweave::isOnline());
    EXPECT_NE(GameweaveUserOptions::lastLoggedInUserId(), "0");

    // The bootstrap registered the device for remote notifications: the token reached the server.
    ASSERT_TRUE(loop().runUntil([&] {
        for (const auto& r : server.requests())
            if (r.path.find("push_notification_device_tokens") != std::string::npos) return true;
        return false;
    }));
    EXPECT_EQ(Application::shared().enabledRemoteNotificationTypes(), 7u);

    // Turning the game turns the dashboard with it, with view animations off while the views turn.
    auto turning = make<GameViewController>();
    for (InterfaceOrientation o : {InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight}) {
        ASSERT_TRUE(turning->shouldAutorotateToInterfaceOrientation(o));
        EXPECT_EQ(GameweaveSession::getDashboardOrientation(), static_cast<int>(o));
        EXPECT_FALSE(ViewAnimation::isEnabled());
        turning->didRotateFromInterfaceOrientation(o);
        EXPECT_TRUE(ViewAnimation::isEnabled());
    }

    // The lobby's opponent names: "???" until the one lookup the frames started has answered.
    const std::string rival = std::to_string(server.state().users.create("Rival").id);
    auto lookups = [&server, &rival] {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path.rfind("users/" + rival, 0) == 0;
        return n;
    };
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(GetOpponentName(rival), "???");
    ASSERT_TRUE(loop().runUntil([&] { return GetOpponentName(rival) == "Rival"; }));
    EXPECT_EQ(lookups(), 1u);
    // A player the server does not know: one lookup at a time, and after its failure the next call
    // starts another.
    const std::string stranger = "987654";
    auto strangerLookups = [&server, &stranger] {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path.rfind("users/" + stranger, 0) == 0;
        return n;
    };
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(GetOpponentName(stranger), "???");
    ASSERT_TRUE(loop().runUntil([&] { return NameLookups.count(stranger) == 0; }));  // its failure heard
    EXPECT_EQ(strangerLookups(), 1u);
    EXPECT_EQ(GetOpponentName(stranger), "???");
    ASSERT_TRUE(loop().runUntil([&] { return strangerLookups() == 2; }));
    ASSERT_TRUE(loop().runUntil([&] { return NameLookups.count(stranger) == 0; }));
    loop().runUntilIdle();

    // An online victory's score: 1505 first, then five more than the best.
    auto best = [&server] {
        auto scores = server.state().scores.scores(463844);
        return scores.empty() ? int64_t(0) : scores.front().score;
    };
    SubmitVictoryScore();
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return best() == 1505; }));
    loop().runUntilIdle();
    SubmitVictoryScore();
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return best() == 1510; }));

    // The new-game sheet's "Challenge" opens the friend picker over the game; the slot stays chosen
    // for the challenge the picked friend will get.
    auto slot = make<GWMultiplayerGame>();
    SelectedGame = slot;
    AnswerLobbySheet(2000, 2);
    loop().advance(0.6);
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    ASSERT_NE(nav, nullptr);
    auto* picker = dynamic_cast<GWFriendPickerController*>(nav->viewControllers().front().get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->promptText(), "Challenge a Friend");
    EXPECT_EQ(SelectedGame, slot);
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    SelectedGame.reset();

    // The window minimised and restored: the platform's notifications reach the game and the SDK.
    GameweaveSession::setPollingFrequency(12);
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    EXPECT_EQ(GameweaveSession::poller()->getPollingFrequency(), 0.0);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(GameweaveSession::poller()->getPollingFrequency(), 12.0);
    loop().runUntilIdle();

    delegate->applicationWillTerminate();
    EXPECT_FALSE(Gameweave::isRunning());
    ::unsetenv("GW_SERVER_URL");
    server.stop();
}

// At launch the game registers for remote notifications (badge, sound and alert); without a push
// service the answer is the failure, which the delegate passes on. The root controller lays out over
// the whole screen.
TEST_F(GameControllerTest, WithoutAPushServiceTheRegistrationAtLaunchIsAnsweredWithTheFailure) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    int refused = 0, registered = 0;
    Observation a = NotificationCenter::defaultCenter().observe(kApplicationDidFailToRegisterForRemoteNotificationsNotification,
                                                                nullptr, [&](const Notification&) { ++refused; });
    Observation b = NotificationCenter::defaultCenter().observe(kApplicationDidRegisterForRemoteNotificationsNotification,
                                                                nullptr, [&](const Notification&) { ++registered; });
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(refused, 0) << "the answer comes later, from the run loop";
    loop().advance(0.01);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(Application::shared().enabledRemoteNotificationTypes(), 0u);
    EXPECT_TRUE(delegate->controller->wantsFullScreenLayout());
}

// The intro's set-up is the application's own: a wrong one stops the program with the check's text.
TEST(IntroAnimatorDeathTest, AWrongSetUpStopsWithItsMessage) {
    const struct {
        int orientation;
        bool urls, data;
        double duration;
        const char* message;
    } cases[] = {
        {1, true, true, 0.05, "Unsupported animationOrientation"},
        {2, false, true, 0.05, "animationURLs was not defined"},
        {2, true, false, 0.05, "animationData was not defined"},
        {2, true, true, 0, "animationFrameDuration was not defined"},
    };
    for (const auto& c : cases) {
        auto loadView = [&c] {
            auto animator = make<ImageAnimatorViewController>();
            if (c.urls) animator->animationURLs = {"cp01.png"};
            if (c.data) animator->animationData = {{1, 2, 3}};
            animator->animationOrientation = c.orientation;
            animator->animationFrameDuration = c.duration;
            animator->view();
        };
        EXPECT_DEATH(loadView(), c.message);
    }
}

TEST(IntroNames, NumberedNamesAndRepeats) {
    const auto names = ImageAnimatorViewController::arrayWithNumberedNames("cp", 1, 17, "%02i.png");
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names.front(), "cp01.png");
    EXPECT_EQ(names.back(), "cp17.png");
}

TEST(RootController, OnlyLandscapeAndTheUpsideDownMapping) {
    auto controller = make<GameViewController>();
    EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
    controller->willRotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft, 0);
    EXPECT_TRUE(TouchController::getInstance()->IsUpsideDown());
    controller->willRotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight, 0);
    EXPECT_FALSE(TouchController::getInstance()->IsUpsideDown());
}

}  // namespace
}  // namespace gw
