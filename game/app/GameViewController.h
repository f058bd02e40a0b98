#pragma once
// The root view controller: landscape only; turning sets the engine's touch mapping and the SDK's
// dashboard orientation, with view animations off while the views turn.

#include "platform/ui/ViewController.h"

namespace gw {

class GameViewController : public ViewController {
public:
    // Only the two landscape orientations; for them the SDK's dashboard takes the orientation and
    // view animations go off until the turn is done.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    // Landscape touch mapping, upside down exactly for LandscapeLeft; the engine's view covers the
    // turned screen (0, 0, 480, 320).
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double duration) override;
    // View animations on again.
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override;
    std::string className() const override { return "GameViewController"; }
};

}  // namespace gw
