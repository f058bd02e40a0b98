// The widgets as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UITest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw {
namespace {

// Puts a small game screen together for each test: the window holds the controller's view, and
// that holds a fake GL view which logs the touches it gets. A test adds its widgets to this view
// or shows them as popups, then calls frame() and compares the picture.
class GoldenTest : public test::RenderTest {
protected:
    // The application, the popups and the view animations are shared state, so they are cleared
    // first; otherwise a test could start with what the one before it left. The orientation is set
    // before the window and the controller are made, so they are built with landscape already in
    // force.
    void SetUp() override {
        RenderTest::SetUp();
        Application::shared().reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window = make<Window>();
        controller = make<test::LandscapeController>();
        controller->setWantsFullScreenLayout(true);
        glView = make<test::FakeGLView>(window->bounds());
        controller->view()->addSubview(glView);
        window->addSubview(controller->view());
        // The GL view was made with the window's bounds. Here it gets the landscape size, 480 by
        // 320, which the points and pictures below count on.
        glView->setFrame(Rect(0, 0, 480, 320));
        window->makeKeyAndVisible();
        bridge = std::make_unique<ScreenBridge>(surface());
    }
    // Roughly the reverse of SetUp: the bridge, built on the surface, goes before RenderTest does
    // its own clearing, and the popups are dropped before the views and the window.
    void TearDown() override {
        bridge.reset();
        PopupPresenter::reset();
        glView.reset();
        controller.reset();
        window.reset();
        Application::shared().reset();
        RenderTest::TearDown();
    }
    // One frame: the game clears to a colour, then the views are laid over it.
    Image frame() { return clearedFrame(0.2f, 0.45f, 0.3f); }

    Ref<Window> window;
    Ref<test::LandscapeController> controller;
    Ref<test::FakeGLView> glView;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(GoldenTest, NothingOfTheViewLayerLeavesTheFrameAlone) {
    Image f = frame();
    EXPECT_EQ(bridge->overlaysDrawn(), 0);
    const uint8_t* p = f.pixel(240, 160);
    // The clear colour as bytes: 0.2 * 255 = 51 and 0.45 * 255 = 114.75, so 115. A difference of
    // one is allowed for rounding.
    EXPECT_NEAR(p[0], 51, 1);
    EXPECT_NEAR(p[1], 115, 1);
}

struct Clicks : AlertViewDelegate {
    std::vector<int> clicked;
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
};

TEST_F(GoldenTest, TheMouseOnTheSurfaceReachesWidgetsAndTheGame) {
    TouchInput& mouse = surface().touchInput();
    mouse.press(100, 50);
    mouse.move(120, 60);
    mouse.release(120, 60);
    // The GL view fills the screen from its corner, so surface points arrive with their numbers
    // unchanged.
    EXPECT_EQ(glView->log, (std::vector<std::string>{"began (100,50)", "moved (120,60)", "ended (120,60)"}));

    Clicks clicks;
    auto alert = make<AlertView>("Title", "", &clicks, "", std::vector<std::string>{"Okay"});
    alert->show();
    // The button is found where it is shown on the display, because the mouse speaks in surface
    // points and not in the alert's own coordinates.
    Rect button = ViewDriver::frameOnDisplay(alert->buttons()[0].get());
    mouse.press(int(button.midX()), int(button.midY()));
    mouse.release(int(button.midX()), int(button.midY()));
    EXPECT_EQ(clicks.clicked, (std::vector<int>{0}));
    // Still the three touches from before the alert: the press and release on its button did not
    // also reach the game.
    EXPECT_EQ(glView->log.size(), 3u);
}

TEST_F(GoldenTest, Alert) {
    auto alert = make<AlertView>("Error Uploading Turn Data\nPlease check your connection, or try again later..", "",
                                 nullptr, "", std::vector<std::string>{"Okay"});
    alert->show();
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/alert.png", 2));
}

// The engine's playlist picker: a table of choices inside an alert, one row chosen.
struct Playlists : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 8; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        // Null when there is no cell to reuse, and then one is made under the same identifier. A
        // reused cell may still carry another row's text, so the font and text are set on both
        // paths.
        Ref<TableViewCell> c = t.dequeueReusableCell("ABC");
        if (!c) c = make<TableViewCell>(TableViewCell::Style::Default, "ABC");
        c->textLabel()->setFont(Font::boldSystem(14));
        c->textLabel()->setText("Playlist " + std::to_string(p.row + 1));
        return c;
    }
};

TEST_F(GoldenTest, AlertHoldingATable) {
    Playlists rows;
    auto alert = make<AlertView>("Select Playlist", "\n\n\n\n\n\n\n", nullptr, "Cancel", std::vector<std::string>{});
    alert->show();
    // Added after show(), with its width taken from the alert's bounds: starting at 12 and 24
    // narrower than the alert, it leaves 12 free on each side.
    auto table = make<TableView>(Rect(12, 42, alert->bounds().width() - 24, 132));
    table->setBackgroundColor(Color::white(0.9));
    table->setDataSource(&rows);
    alert->addSubview(table);
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableView::ScrollPosition::None);
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/alert_table.png", 2));
}

TEST_F(GoldenTest, ActionSheet) {
    auto cover = make<View>(Rect(0, 0, 480, 320));
    controller->view()->addSubview(cover);
    auto sheet = make<ActionSheet>(
        "You have completed your turn's move. Select end turn to end your current turn, or select undo move to take back "
        "your current move.",
        nullptr, "Undo Move", "End Turn", std::vector<std::string>{});
    sheet->setStyle(ActionSheetStyle::BlackTranslucent);
    sheet->showInView(cover.get());
    // The clock is moved on before the frame is drawn, so the picture shows the sheet 0.3 after it
    // was asked to appear, not at its first moment.
    loop().advance(0.3);
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/action_sheet.png", 2));
}

// A picture of the game's bundle, as the settings screen loads it.
Ref<Picture> bundlePicture(const std::string& name) {
    // Without the variable the path is relative to the working directory: "bluetrack" becomes
    // assets/bluetrack.png.
    const char* dir = std::getenv("GW_BUNDLE_DIR");
    std::string error;
    Ref<Picture> p = Picture::load(std::string(dir ? dir : "assets") + "/" + name + ".png", &error);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
    // reported here and null goes back; the caller has to check it before use.
    EXPECT_TRUE(p) << error;
    return p;
}

TEST_F(GoldenTest, SliderAndSwitchesOverTheGame) {
    View* root = controller->view();
    auto slider = make<Slider>(Rect(297, 77, 157, 9));
    Ref<Picture> blue = bundlePicture("bluetrack"), white = bundlePicture("whitetrack"), thumb = bundlePicture("whiteslide");
    ASSERT_TRUE(blue && white && thumb);
    slider->setMinimumTrackImage(blue->stretchable(9, 0));
    slider->setMaximumTrackImage(white->stretchable(9, 0));
    slider->setThumbImage(thumb);
    slider->setValue(0.5f);
    // The switches are given a place but no size. The tap below lands 47 to the right of the
    // corner and 13 down, so it can only hit if the switch brings its own size.
    auto music = make<Switch>(Rect(358, 110, 0, 0));
    music->setOn(true);
    auto sound = make<Switch>(Rect(358, 148, 0, 0));
    root->addSubview(slider);
    root->addSubview(music);
    root->addSubview(sound);
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/settings_controls.png", 2));
    // What is drawn is what is touched: a click on the sound switch flips it.
    ViewDriver driver;
    // The point is (405, 161). The tap comes after the picture because it changes the sound switch
    // from off to on.
    EXPECT_EQ(driver.tapAtDisplayPoint({358 + 47, 148 + 13}), sound.get());
    EXPECT_TRUE(sound->isOn());
}

// A black navigation bar with its standard buttons, and a popover of rows opened from the right one:
// its arrow points at the button, its list shows its scroll indicator.
TEST_F(GoldenTest, PopoverFromABarButton) {
    auto page = make<ViewController>();
    page->setTitle("Friends");
    auto nav = make<NavigationController>(page);
    nav->view()->setFrame(Rect(0, 0, 480, 320));
    controller->view()->addSubview(nav->view());
    nav->navigationBar()->setBarStyle(NavigationBar::Style::Black);
    auto done = make<BarButton>(BarButtonSystemItem::Done);
    page->setLeftBarButton(done);
    auto add = make<BarButton>(BarButtonSystemItem::Cancel);
    page->setRightBarButton(add);
    // The popover takes its place from the button, so the bar is laid out first to put the button
    // where it belongs.
    nav->navigationBar()->layoutIfNeeded();

    Playlists rows;
    auto list = make<ViewController>();
    auto table = make<TableView>(Rect(0, 0, 220, 150));
    table->setDataSource(&rows);
    list->setView(table);
    auto popover = make<PopoverController>(list);
    popover->setPopoverContentSize({220, 150});
    popover->presentPopoverFromBarButton(add.get(), PopoverArrowAny, false);
    // The indicator is asked for right before the frame, and the popover was presented without
    // animation, so the picture needs no wait.
    table->flashScrollIndicators();
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/popover.png", 2));
    // A popover stays alive while it is shown, so it is taken down while the rows its table points
    // to still exist.
    popover->dismissPopoverAnimated(false);
}

}  // namespace
}  // namespace gw
