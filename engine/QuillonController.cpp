/*
 * Creates and holds the one controller that ties the game to its GL view. Init builds the view,
 * puts it in the view tree, initializes the game, then starts the loop and sets the projection;
 * the later calls pass through to that view and do nothing without one.
 */
#include "engine/QuillonController.h"

#include <GLES/gl.h>

#include "engine/input/TouchController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

QuillonController* QuillonController::instance = nullptr;

QuillonController* QuillonController::getInstance() {
    if (!instance) instance = new QuillonController();
    return instance;
}

void QuillonController::destroyInstance() {
    if (!instance) return;
    if (instance->glView) {
        instance->glView->stopAnimation();
        instance->glView->removeFromSuperview();
    }
    delete instance;
    instance = nullptr;
}

void QuillonController::Init(gw::ViewController* viewController, gw::Window* window, GameInstance* game, bool,
                             int32_t frameInterval, bool) {
    const gw::Rect frame = window ? window->bounds() : gw::Rect(0, 0, 320, 480);
    glView = EAGLView::initWithFrame(frame, game);
    secondView = glView.get();
    if (!glView) gw::logLine("QuillonController: running without a GL view");

    if (glView) {
        // An interval below 1 is ignored here, leaving the view's default of 2.
        glView->setAnimationFrameInterval(frameInterval);
        if (viewController) {
            viewController->view()->addSubview(glView.get());
        } else if (window) {
            window->addSubview(glView.get());
        }
    }
    // Runs even when no view could be made, so a GL context is not guaranteed here.
    if (game) game->Initialize();
    if (glView) {
        glView->startAnimation();
        glView->makeCurrent();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glViewport(0, 0, 480, 320);
        // Puts the origin at the top left with y downward: (0, 0) maps to clip (-1, 1), (480, 320)
        // to (1, -1).
        glOrthof(0, 480, 320, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    TouchController::getInstance()->SetMapping(true, false, false);
    landscape = true;
}

void QuillonController::Pause() {
    if (glView) glView->stopAnimation();
}

void QuillonController::Resume() {
    if (glView) glView->startAnimation();
}

void QuillonController::PrintFPS(bool on) {
    // The flag lives in the view, so a call before Init is lost.
    if (glView) glView->ShowFrameRate(on);
}
