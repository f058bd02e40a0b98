#include "sdk/accounts/flows/GWIntroPresenter.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"

namespace gw::GWIntroPresenter {
namespace {

Ref<GWIntroNavigationController> sPresented;
Ref<GWIntroNavigationController> sHeld;  // made and waiting to be shown

Window* gameWindow() {
    if (auto* window = dynamic_cast<Window*>(GameweaveSession::presentationWindow())) return window;
    return Application::shared().keyWindow();
}

// The controller the container is presented by: the top of the root controller's modal chain.
ViewController* presenter() {
    Window* window = gameWindow();
    ViewController* top = window ? window->rootViewController() : nullptr;
    while (top && top->modalViewController() && top->modalViewController() != sPresented.get()) top = top->modalViewController();
    return top;
}

}  // namespace

Ref<GWIntroNavigationController> wrap(const Ref<ViewController>& page) {
    auto nav = make<GWNavigationController>(page);
    nav->setNavigationBarHidden(true);
    nav->hideBackground();
    auto container = make<GWIntroNavigationController>(nav);
    container->setFullscreenFrame(false, false);
    return container;
}

void hold(const Ref<GWIntroNavigationController>& container) { sHeld = container; }

GWIntroNavigationController* held() { return sHeld.get(); }

void present(const Ref<GWIntroNavigationController>& container, bool animated) {
    if (!container) return;
    if (sHeld == container) sHeld.reset();
    if (sPresented == container) return;
    if (sPresented) dismiss(false);
    ViewController* by = presenter();
    if (!by) {
        logLine("Gameweave: no window to show the account pages in");
        return;
    }
    sPresented = container;
    by->presentModalViewController(container, animated);
}

void dismiss(bool animated) {
    if (Ref<GWIntroNavigationController> waiting = std::move(sHeld)) {
        if (GWIntroFlow::activeIntroFlow() == waiting.get()) GWIntroFlow::setActiveIntroFlow(nullptr);
    }
    Ref<GWIntroNavigationController> shown = std::move(sPresented);
    if (!shown) return;
    if (ViewController* parent = shown->parentViewController()) parent->dismissModalViewController(animated);
    if (GWIntroFlow::activeIntroFlow() == shown.get()) GWIntroFlow::setActiveIntroFlow(nullptr);
}

GWIntroNavigationController* presented() { return sPresented.get(); }

}  // namespace gw::GWIntroPresenter
