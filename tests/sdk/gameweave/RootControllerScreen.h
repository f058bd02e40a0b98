#pragma once
// A visible window whose root controller is installed as the SDK's root controller, for as long as it
// lives: SDK pages and sheets shown over the root controller reach the screen, where ViewDriver finds
// and touches them.

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"

namespace gw::testing {

struct RootControllerScreen {
    RootControllerScreen() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        GameweaveRootController::install([this] { return root.get(); });
    }
    ~RootControllerScreen() {
        GameweaveRootController::install({});
        if (root->modalViewController()) root->dismissModalViewController(false);
    }
    RootControllerScreen(const RootControllerScreen&) = delete;
    RootControllerScreen& operator=(const RootControllerScreen&) = delete;

    Ref<Window> window = make<Window>();
    Ref<ViewController> root = make<ViewController>();
};

}  // namespace gw::testing
