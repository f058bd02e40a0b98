#pragma once
// The root view controller: landscape only; turning sets the engine's touch mapping.

#include "platform/ui/ViewController.h"

namespace gw {

class GameViewController : public ViewController {
public:
    // Only the two landscape orientations.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    // Landscape touch mapping, upside down exactly for LandscapeLeft; the engine's view covers the
    // turned screen (0, 0, 480, 320). The SDK's dashboard takes the new orientation.
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double duration) override;
    std::string className() const override { return "GameViewController"; }
};

}  // namespace gw
