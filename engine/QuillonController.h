#pragma once
// The engine's root: owns the GL view and through it drives the game object. The application
// delegate calls Init once; from then on the frame loop calls the game's Update and Draw every frame.

#include <cstdint>

#include "engine/EAGLView.h"
#include "engine/GameInstance.h"

namespace gw {
class ViewController;
class Window;
}  // namespace gw

class QuillonController {
public:
    // The one instance, made on first use with no view. Main thread only.
    static QuillonController* getInstance();
    // Stops the loop, takes the view out of the view tree and forgets the instance; the next
    // getInstance makes a fresh one. For the end of the process and for tests. The view's GL context
    // goes with it: release the textures first (TextureController::releaseAll).
    static void destroyInstance();

    // Makes the GL view over `window`'s bounds for `game` (not owned; it must outlive the engine), adds
    // it to `viewController`'s view, calls game->Initialize(), starts the frame loop with
    // `frameInterval` refreshes per frame, sets the 480 x 320 top-left projection and turns the
    // landscape touch mapping on. The engine always runs in landscape: `landscape` and the last flag
    // are not read. When no GL context can be made the failure is logged and the engine runs without
    // a view (Initialize is still called; nothing is drawn).
    void Init(gw::ViewController* viewController, gw::Window* window, GameInstance* game, bool landscape,
              int32_t frameInterval, bool unused);

    // Stops (Pause) or restarts (Resume) the frame loop; nothing without a view.
    void Pause();
    void Resume();
    // Turns the once-a-second frame-rate printout on or off.
    void PrintFPS(bool on);
    // False before Init, true after.
    bool IsLandscape() const { return landscape; }
    bool IsUpsideDown() const { return false; }

    // The GL view, or null before Init or when it could not be made. Not retained for the caller.
    EAGLView* View() const { return glView.get(); }

private:
    QuillonController() = default;
    static QuillonController* instance;

    gw::Ref<EAGLView> glView;      // the view this controller made
    EAGLView* secondView = nullptr;  // the same view; not retained
    bool landscape = false;
};
