// The process entry: the application delegate starts the game in its window, the main run loop
// runs it (the window pumps its own events from the loop) until the window is closed, and the
// delegate's termination saves the single-player game and the settings.
#include "engine/QuillonController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/app/GameController.h"
#include "platform/foundation/RunLoop.h"

int main() {
    gw::Ref<gw::GameController> delegate = gw::make<gw::GameController>();
    delegate->applicationDidFinishLaunching();
    gw::RunLoop::main().run();
    delegate->applicationWillTerminate();
    gw::UnloadGameContent();
    TextureController::getInstance()->releaseAll();
    QuillonController::destroyInstance();
    SoundController::destroyInstance();
    return 0;
}
