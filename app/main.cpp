// The process entry: the application delegate starts the game in its window (the frame-rate
// printout quiet unless GW_SHOW_FRAME_RATE=1), the main run loop runs it (the window pumps its own
// events from the loop) until the window is closed or the process is asked to end (SIGINT, SIGTERM),
// and the delegate's termination saves the single-player game and the settings.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/EAGLView.h"
#include "engine/QuillonController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/app/GameController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"

namespace {

// A signal only writes a byte here (all a handler may safely do); the run loop reads it and stops.
int stopPipe[2] = {-1, -1};

void askToStop(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

void stopOnSignals() {
    if (::pipe(stopPipe) != 0) return;
    gw::RunLoop::main().addSource(stopPipe[0], gw::RunLoop::Readable, [](short) { gw::RunLoop::main().stop(); });
    struct sigaction action {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main() {
    // The game turns the engine's frame-rate printout on; it reaches the terminal only when asked
    // for (GW_SHOW_FRAME_RATE=1), so that the game's own lines are not lost among one a second.
    if (const char* show = std::getenv("GW_SHOW_FRAME_RATE"); !show || std::strcmp(show, "1") != 0)
        EAGLView::setFrameRateOutput(nullptr);
    gw::Ref<gw::GameController> delegate = gw::make<gw::GameController>();
    stopOnSignals();
    // The player types on the computer's keyboard: no keyboard comes up over the window's pages.
    gw::Keyboard::setCoversScreen(false);
    delegate->applicationDidFinishLaunching();
    gw::RunLoop::main().run();
    delegate->applicationWillTerminate();
    gw::UnloadGameContent();
    TextureController::getInstance()->releaseAll();
    QuillonController::destroyInstance();
    SoundController::destroyInstance();
    return 0;
}
