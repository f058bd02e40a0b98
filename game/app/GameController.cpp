/*
 * Control here runs through notifications and callbacks. Launch builds the window, the engine and
 * the intro animator; the animator's stop notification loads the content, sets the splash state
 * and starts the SDK; the SDK then calls back for logins, the dashboard and banners. Losing the
 * foreground and opening the dashboard both pause the engine through the same Pause and Resume
 * pair. The raw pointers handed to the engine and the SDK point at objects this class owns or at
 * the class itself, which is why teardown order matters.
 */
#include "game/app/GameController.h"

#include "game/app/GameMultiplayerDelegate.h"

#include "engine/QuillonController.h"
#include "engine/sound/SoundController.h"
#include "game/GameGlobals.h"
#include "game/app/GameweaveConfiguration.h"
#include "game/app/OnlineServices.h"
#include "game/save/SettingsFile.h"
#include "game/screens/SettingsScreen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/banners/GWUnlockedAchievementNotificationData.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/start/GameweaveStart.h"

namespace gw {

namespace {
// Set on the animator's view at launch and used to find that view again when the intro ends, so no
// other view in the window may carry the same tag.
constexpr int INTRO_TAG = 200000;
}

GameController::~GameController() {
    // The SDK keeps this object as its delegates without retaining it: it must not outlive it.
    if (Gameweave::getDelegate() == this) Gameweave::shutdown();
    // The pointer is still null if launch never ran. Content is unloaded while the game object is
    // alive, then the object is deleted.
    if (coreGame) coreGame->UnloadContent();
    delete coreGame;
    // appViewController is a plain pointer to the controller held here. It is cleared only if it
    // still points to this one, so a pointer set by someone else survives.
    if (appViewController == controller.get()) appViewController = nullptr;
}

void GameController::applicationDidFinishLaunching() {
    // Loaded first because startAnimating, at the end of this method, posts the start notification
    // whose handler plays this sound.
    SoundController::getInstance()->LoadSound(SND_WIN_TUNE, "logo", "caff");
    Application& app = Application::shared();
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    app.setStatusBarHidden(true);
    app.setIdleTimerDisabled(true);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // One token stands for all four application observers: a second call of this method finds it
    // set and does not register them twice.
    if (!resignToken_) {
        resignToken_ = center.observe(kApplicationWillResignActiveNotification, nullptr,
                                      [this](const Notification&) { applicationWillResignActive(); });
        becomeToken_ = center.observe(kApplicationDidBecomeActiveNotification, nullptr,
                                      [this](const Notification&) { applicationDidBecomeActive(); });
        registeredToken_ = center.observe(kApplicationDidRegisterForRemoteNotificationsNotification, nullptr,
                                          [this](const Notification& n) {
                                              // A deviceToken entry that is not binary data
                                              // reaches the SDK as an empty vector; the call is
                                              // still made.
                                              applicationDidRegisterForRemoteNotificationsWithDeviceToken(
                                                  n.userInfo["deviceToken"].isData() ? n.userInfo["deviceToken"].dataRef()
                                                                                     : std::vector<uint8_t>{});
                                          });
        refusedToken_ = center.observe(kApplicationDidFailToRegisterForRemoteNotificationsNotification, nullptr,
                                       [this](const Notification&) { applicationDidFailToRegisterForRemoteNotifications(); });
    }
    app.registerForRemoteNotificationTypes(kRemoteNotificationTypeBadge | kRemoteNotificationTypeSound |
                                           kRemoteNotificationTypeAlert);
    // An existing game object is kept, since the engine is given this same pointer below.
    if (!coreGame) coreGame = new Game;
    window = make<Window>(Rect(0, 0, 320, 480));
    controller = make<GameViewController>();
    controller->setWantsFullScreenLayout(true);
    appViewController = controller.get();
    QuillonController::getInstance()->Init(controller.get(), window.get(), coreGame, true, 2, false);
    SoundController::getInstance()->SetSFXVolume(1.0f);
    MPActivityView = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    // Centred in the 320 x 480 window: 135 + 25 = 160 and 215 + 25 = 240.
    MPActivityView->setFrame(Rect(135, 215, 50, 50));
    window->addSubview(MPActivityView.get());
    window->addSubview(controller->view());
    // The controller's view was added after the spinner and would cover it, so the spinner is
    // raised again.
    window->bringSubviewToFront(MPActivityView.get());
    window->makeKeyAndVisible();
    animator = make<ImageAnimatorViewController>();
    // Builds the names cp01.png to cp17.png and turns them into bundle paths. The frames, the
    // orientation and the frame duration must all be set before the view is asked for below,
    // because loadView checks them and aborts if one is missing.
    animator->setAnimationURLs(ImageAnimatorViewController::arrayWithResourcePrefixedURLs(
        ImageAnimatorViewController::arrayWithNumberedNames("cp", 1, 17, "%02i.png")));
    animator->animationOrientation = 2;
    // 18 frames a second: the 17 frames take 17 / 18, about 0.94 seconds.
    animator->animationFrameDuration = 1.0 / 18.0;
    animator->animationRepeatCount = 0;
    animator->view()->setTag(INTRO_TAG);
    // Both observers name the animator as sender, so another animator's notifications are not
    // heard here. They must be in place before startAnimating, which posts the start notification
    // before it returns.
    stopToken_ = center.observe("ImageAnimatorDidStopNotification", animator.get(),
                                [this](const Notification&) { animationDidStopNotification(); });
    startToken_ = center.observe("ImageAnimatorDidStartNotification", animator.get(),
                                 [this](const Notification&) { animationDidStartNotification(); });
    // Added last, so the intro lies above the controller's view and the spinner.
    window->addSubview(animator->view());
    animator->startAnimating();
}

void GameController::animationDidStartNotification() {
    SoundController::getInstance()->PlaySound(SND_WIN_TUNE, 1.0f, 1.0f, false);
}

void GameController::animationDidStopNotification() {
    videoPlayed = true;
    if (coreGame) coreGame->LoadContent();
    State = SPLASH_SCREEN;
    if (window)
        if (View* intro = window->viewWithTag(INTRO_TAG)) intro->removeFromSuperview();
    // Comes last, so that SDK callbacks find the content loaded and the splash state set.
    InitGW();
}

void GameController::InitGW() {
    GameweaveStartOptions options;
    options.productKey = kGameweaveProductKey;
    options.productSecret = kGameweaveProductSecret;
    options.displayName = "Brainloaf";
    options.delegates = GWDelegatesContainer::containerWithGameweaveDelegate(this, nullptr, this);
    GameweaveSettingsDictionary& settings = options.settings;
    // Only the starting value: GameViewController sets the dashboard orientation again when the
    // game turns to a landscape orientation.
    settings.values.set(GameweaveSettingDashboardOrientation, Value(3));
    settings.values.set(GameweaveSettingShortDisplayName, Value("Brainloaf"));
    settings.values.set(GameweaveSettingEnablePushNotifications, Value(true));
    settings.values.set(GameweaveSettingAlwaysAskForApprovalInDebug, Value(false));
    settings.presentationWindow = window;
    startGameweave(options);
    // Must follow startGameweave: InitMultiplayer returns without setting a delegate when there is
    // no multiplayer service yet.
    InitMultiplayer();
    InitPromotion();
}

void GameController::applicationWillResignActive() {
    QuillonController::getInstance()->Pause();
    Gameweave::applicationWillResignActive();
}

void GameController::applicationDidBecomeActive() {
    QuillonController::getInstance()->Resume();
    Gameweave::applicationDidBecomeActive();
}

void GameController::applicationWillTerminate() {
    Game::SaveState();
    SaveSettings();
    // Follows both saves, so that anything they left in the user defaults is written out before
    // the SDK is shut down.
    UserDefaults::standard().synchronize();
    Gameweave::shutdown();
}

void GameController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken) {
    Gameweave::applicationDidRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void GameController::applicationDidFailToRegisterForRemoteNotifications() {
    Gameweave::applicationDidFailToRegisterForRemoteNotifications();
}

void GameController::userLoggedIn(const std::string& userId) {
    GWLogin = true;
    // A new player needs a multiplayer login of their own. The same player logging in again (every
    // return to the foreground does) keeps theirs, so an online game under way stays on the board.
    if (userId == multiplayerUserId_) return;
    // The stored id starts empty, so the first player to log in during a run also passes through
    // here and gets a fresh multiplayer login.
    multiplayerUserId_ = userId;
    if (GWMultiplayerService* multiplayer = GWMultiplayerService::sharedInstance()) multiplayer->internalLogout();
}

void GameController::dashboardWillAppear() { QuillonController::getInstance()->Pause(); }

void GameController::dashboardWillDisappear() {
    QuillonController::getInstance()->Resume();
    waitingonGW = false;
}

// Tells the SDK which of the delegate's operations this class answers; the two named here work as
// a pair, refusal first and the game's own display second.
bool GameController::implements(GWNotificationDelegate::Operation operation) const {
    return operation == Operation::IsNotificationAllowed || operation == Operation::HandleDisallowedNotification;
}

bool GameController::isGameweaveNotificationAllowed(GWNotificationData* notice) {
    (void)notice;
    return false;
}

void GameController::handleDisallowedNotification(GWNotificationData* notice) {
    if (!notice) return;
    const int32_t category = notice->notificationCategory();
    // These two categories are dropped: the SDK was refused and the game shows nothing in their
    // place.
    if (category == 9 || category == 4) return;
    if (category == 6) {
        std::string title;
        // The title is filled only for the achievement type with a banner achievement attached;
        // "First Win" gives "Achievement: First Win Unlocked!". Otherwise it stays empty and the
        // notice is still shown.
        if (auto* unlocked = dynamic_cast<GWUnlockedAchievementNotificationData*>(notice)) {
            if (const GWBannerAchievement* achievement = unlocked->bannerAchievement()) title = achievement->bannerTitle();
        }
        AddGLNotification("Achievement: " + title + " Unlocked!");
        return;
    }
    AddGLNotification(notice->notificationText());
}

}  // namespace gw
