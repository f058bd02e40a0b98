#pragma once
// The application delegate: starts the engine and the game object, plays the intro, loads the
// game's content when the intro ends and answers the platform's lifecycle calls.

#include "game/Game.h"
#include "game/app/GameViewController.h"
#include "game/app/ImageAnimatorViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Window.h"

namespace gw {

class GameController : public Object {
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

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    // Saves the single-player game and the settings.
    void applicationWillTerminate();

    std::string className() const override { return "GameController"; }

    Ref<Window> window;                        // the application's one window
    Game* coreGame = nullptr;                  // the game object, owned
    Ref<ActivityIndicator> MPActivityView;     // the spinner of the intro and the online screens
    Ref<GameViewController> controller;        // the root view controller
    Ref<ImageAnimatorViewController> animator; // the intro, while it plays

private:
    NotificationCenter::Token startToken_ = 0;
    NotificationCenter::Token stopToken_ = 0;
};

}  // namespace gw
