#pragma once
// The fixture of the view layer's tests: a virtual clock, a fresh application state, and a helper
// that builds the game's screen (a portrait window shown turned to landscape, a landscape-only root
// controller and a GL-backed view filling it).

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

// Stands in for the engine's GL view: records the touches that reach it.
class FakeGLView : public View {
public:
    using View::View;
    bool isGLBacked() const override { return true; }
    void touchesBegan(const ViewTouches& t, const ViewTouchEvent&) override { log.push_back("began " + where(t)); }
    void touchesMoved(const ViewTouches& t, const ViewTouchEvent&) override { log.push_back("moved " + where(t)); }
    void touchesEnded(const ViewTouches& t, const ViewTouchEvent&) override { log.push_back("ended " + where(t)); }
    void touchesCancelled(const ViewTouches& t, const ViewTouchEvent&) override { log.push_back("cancelled " + where(t)); }
    std::vector<std::string> log;

private:
    std::string where(const ViewTouches& t) const;
};

// A root controller that accepts only the two landscape orientations.
class LandscapeController : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double) override { events.push_back("willRotate " + std::to_string(int(to))); }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override { events.push_back("didRotate " + std::to_string(int(from))); }
    void viewWillAppear(bool) override { events.push_back("willAppear"); }
    void viewDidAppear(bool) override { events.push_back("didAppear"); }
    void viewWillDisappear(bool) override { events.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back("didDisappear"); }
    std::vector<std::string> events;
};

class UITest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game's screen: status bar hidden in orientation 3, a window, the controller's view turned
    // to landscape and the GL view over its whole bounds (480 × 320).
    void buildGameScreen();

    Ref<Window> window;
    Ref<LandscapeController> controller;
    Ref<FakeGLView> glView;
    ViewDriver driver;
};

}  // namespace gw::test
