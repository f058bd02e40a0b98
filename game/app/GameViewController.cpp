#include "game/app/GameViewController.h"

#include "engine/input/TouchController.h"

namespace gw {

bool GameViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) { return isLandscape(o); }

void GameViewController::willRotateToInterfaceOrientation(InterfaceOrientation to, double) {
    TouchController::getInstance()->SetMapping(true, false, to == InterfaceOrientation::LandscapeLeft);
}

}  // namespace gw
