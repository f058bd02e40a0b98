#pragma once
// The application delegate: starts the engine and the game object, plays the intro, loads the
// game's content when the intro ends and answers the platform's lifecycle calls. Once the intro has
// ended it starts the social-gaming SDK (InitGW) and is from then on the SDK's game delegate and
// notification delegate; the lifecycle calls reach the SDK after the engine.

#include "game/Game.h"
#include "game/app/GameViewController.h"
#include "game/app/ImageAnimatorViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Window.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/gameweave/GameweaveDelegate.h"

namespace gw {

class GameController : public Object, public GameweaveDelegate, public GWNotificationDelegate {
public:
    GameController() = default;
    // Deletes the game object: the engine, which drives it, must be gone first.
    ~GameController() override;

    // Start-up: the logo cue, the status bar, the game object, the window and its controller, the
    // engine (which initialises the game and starts the frame loop), the spinner, then the intro.
    void applicationDidFinishLaunching();
    // The intro has started: the logo cue.
    void animationDidStartNotification();
    // The intro has ended: content is loaded and the splash screen comes up.
    void animationDidStopNotification();

    // Starts the social-gaming SDK with the game's settings and this object as its delegates.
    void InitGW();

    // The window was minimised or restored (the platform's notifications, heard from launch on).
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    // Saves the single-player game and the settings, then shuts the SDK down.
    void applicationWillTerminate();
    // The push service's answer to the registration made at launch (and after each bootstrap), passed
    // on to the SDK.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken);
    void applicationDidFailToRegisterForRemoteNotifications();

    // GameweaveDelegate.
    void userLoggedIn(const std::string& userId) override;
    void dashboardWillAppear() override;
    void dashboardWillDisappear() override;
    bool implementsShowCustomGameweaveApprovalScreen() const override { return true; }
    bool showCustomGameweaveApprovalScreen() override { return false; }

    // GWNotificationDelegate: every SDK banner is refused and shown as the game's own.
    bool implements(GWNotificationDelegate::Operation operation) const override;
    bool isGameweaveNotificationAllowed(GWNotificationData* notice) override;
    void handleDisallowedNotification(GWNotificationData* notice) override;

    std::string className() const override { return "GameController"; }

    Ref<Window> window;                        // the application's one window
    Game* coreGame = nullptr;                  // the game object, owned
    Ref<ActivityIndicator> MPActivityView;     // the spinner of the intro and the online screens
    Ref<GameViewController> controller;        // the root view controller
    Ref<ImageAnimatorViewController> animator; // the intro, while it plays

private:
    Observation startToken_;
    Observation stopToken_;
    Observation resignToken_;
    Observation becomeToken_;
    Observation registeredToken_;  // the push service's answers
    Observation refusedToken_;
    std::string multiplayerUserId_;  // the player the multiplayer service last logged in for
};

}  // namespace gw
