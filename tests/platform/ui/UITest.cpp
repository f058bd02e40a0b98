/*
 * Puts the view layer's shared state back to a known start around a test, builds the landscape
 * game screen on request, and words the touch log's entries.
 */
#include "tests/platform/ui/UITest.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/ViewTouch.h"

namespace gw::test {

std::string FakeGLView::where(const ViewTouches& t) const {
    // Only the first touch is logged, so a two-finger touch still gives one entry.
    Point p = t.front()->locationInView(this);
    char buf[48];
    // Truncated, as the engine takes its points.
    std::snprintf(buf, sizeof buf, "(%g,%g)", std::floor(p.x), std::floor(p.y));
    return buf;
}

void UITest::SetUp() {
    PlatformTest::SetUp();
    Application::shared().reset();
    PopupPresenter::reset();
    ViewAnimation::reset();
}

void UITest::TearDown() {
    PopupPresenter::reset();
    ViewAnimation::reset();
    // The fixture lets go of its views before the application state is reset and the base fixture
    // is torn down.
    glView.reset();
    controller.reset();
    window.reset();
    Application::shared().reset();
    PlatformTest::TearDown();
}

void UITest::buildGameScreen() {
    Application& app = Application::shared();
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    app.setStatusBarHidden(true);
    window = make<Window>();
    controller = make<LandscapeController>();
    controller->setWantsFullScreenLayout(true);
    // These bounds are still portrait, hence the frame set again below.
    glView = make<FakeGLView>(window->bounds());
    controller->view()->addSubview(glView);
    window->addSubview(controller->view());
    // The engine gives its view the landscape screen once the controller has turned.
    glView->setFrame(Rect(0, 0, 480, 320));
    window->makeKeyAndVisible();
}

}  // namespace gw::test
