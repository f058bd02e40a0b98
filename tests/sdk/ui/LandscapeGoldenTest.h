#pragma once
// The fixture of the dashboard's picture tests: a landscape window over a GL-backed game view on the
// headless surface, the dashboard host the test gives, pages shown in a dashboard navigation
// controller over the whole screen, and the frame the player would see read back.

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "tests/support/RenderTest.h"


namespace gw::test {

class LandscapeRoot : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
};

class GameView : public View {
public:
    using View::View;
    bool isGLBacked() const override { return true; }
};

class LandscapeGoldenTest : public RenderTest {
protected:
    // `host` (not retained) answers for the dashboard while the test runs.
    void setUpLandscape(GWDashboardHost* host) {
        Application::shared().reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        GWImageCache::initializeCache();
        GWDashboardHost::install(host);
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window = make<Window>();
        root = make<LandscapeRoot>();
        root->setWantsFullScreenLayout(true);
        window->addSubview(root->view());
        root->view()->addSubview(make<GameView>(Rect(0, 0, 480, 320)));
        window->makeKeyAndVisible();
        bridge = std::make_unique<ScreenBridge>(surface());
    }
    void TearDown() override {
        bridge.reset();
        PopupPresenter::reset();
        nav.reset();
        root.reset();
        window.reset();
        Application::shared().reset();
        GWDashboardHost::install(nullptr);
        GWImageCache::shutdownCache();
        RenderTest::TearDown();
    }
    // Shows `page` in a dashboard navigation controller over the whole landscape screen.
    void showPage(const Ref<ViewController>& page) {
        nav = make<GWNavigationController>(page);
        nav->view()->setFrame(Rect(0, 0, 480, 320));
        root->view()->addSubview(nav->view());
        nav->viewWillAppear(false);
        nav->viewDidAppear(false);
        loop().advance(0.5);
    }
    Image frame() { return test::clearedFrame(surface(), 0.2f, 0.45f, 0.3f); }

    Ref<Window> window;
    Ref<LandscapeRoot> root;
    Ref<GWNavigationController> nav;
    std::unique_ptr<ScreenBridge> bridge;
};

}  // namespace gw::test
