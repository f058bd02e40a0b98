#include "game/app/GameViewController.h"

#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/gameweave/Gameweave.h"

namespace gw {

bool GameViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    if (!isLandscape(o)) return false;
    // The dashboard opens the way the game is held; nothing animates while the views turn.
    Gameweave::setDashboardOrientation(static_cast<int>(o));
    ViewAnimation::setEnabled(false);
    return true;
}

void GameViewController::willRotateToInterfaceOrientation(InterfaceOrientation to, double) {
    TouchController::getInstance()->SetMapping(true, false, to == InterfaceOrientation::LandscapeLeft);
    // The controller's view turns to landscape: the engine's view must cover all of it, or the part
    // of the screen beyond the portrait width would take no touches.
    if (EAGLView* view = QuillonController::getInstance()->View()) view->setFrame(Rect(0, 0, 480, 320));
}

void GameViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) { ViewAnimation::setEnabled(true); }

}  // namespace gw
