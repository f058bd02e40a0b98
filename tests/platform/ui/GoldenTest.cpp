// The widgets as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UITest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw {
namespace {

class GoldenTest : public test::RenderTest {
protected:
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
        glView->setFrame(Rect(0, 0, 480, 320));
        window->makeKeyAndVisible();
        bridge = std::make_unique<ScreenBridge>(surface());
    }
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
    Image frame() {
        surface().beginFrame();
        glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface().present();
        return surface().readFrame();
    }

    Ref<Window> window;
    Ref<test::LandscapeController> controller;
    Ref<test::FakeGLView> glView;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(GoldenTest, NothingOfTheViewLayerLeavesTheFrameAlone) {
    Image f = frame();
    EXPECT_EQ(bridge->overlaysDrawn(), 0);
    const uint8_t* p = f.pixel(240, 160);
    EXPECT_NEAR(p[0], 51, 1);
    EXPECT_NEAR(p[1], 115, 1);
}

TEST_F(GoldenTest, Alert) {
    auto alert = make<AlertView>("Error Uploading Turn Data\nPlease check your connection, or try again later..", "",
                                 nullptr, "", std::vector<std::string>{"Okay"});
    alert->show();
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/alert.png", 2));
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
    loop().advance(0.3);
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/action_sheet.png", 2));
}

// Track and thumb pictures like the game's: a rounded bar with 9-point caps and a round knob.
Ref<Picture> trackPicture(Color c) {
    Canvas canvas(21, 9);
    GraphicsContext ctx(canvas);
    ctx.setFillColor(c);
    ctx.beginPath();
    ctx.addRoundedRect(Rect(0.5, 0.5, 20, 8), 4);
    ctx.fillPath();
    return Picture::withPixels(21, 9, canvas.pixels())->stretchable(9, 0);
}

Ref<Picture> thumbPicture() {
    Canvas canvas(21, 21);
    GraphicsContext ctx(canvas);
    ctx.setFillColor(Color::white(0.97));
    ctx.setStrokeColor(Color::white(0.4));
    ctx.setLineWidth(1.5);
    ctx.beginPath();
    ctx.addEllipseInRect(Rect(1, 1, 19, 19));
    ctx.fillAndStrokePath();
    return Picture::withPixels(21, 21, canvas.pixels());
}

TEST_F(GoldenTest, SliderAndSwitchesOverTheGame) {
    View* root = controller->view();
    auto slider = make<Slider>(Rect(297, 77, 157, 9));
    slider->setMinimumTrackImage(trackPicture(Color::rgb(0.2, 0.45, 0.95)));
    slider->setMaximumTrackImage(trackPicture(Color::white(1)));
    slider->setThumbImage(thumbPicture());
    slider->setValue(0.5f);
    auto music = make<Switch>(Rect(358, 110, 0, 0));
    music->setOn(true);
    auto sound = make<Switch>(Rect(358, 148, 0, 0));
    root->addSubview(slider);
    root->addSubview(music);
    root->addSubview(sound);
    EXPECT_TRUE(test::matchesGolden(frame(), "platform/ui/golden/settings_controls.png", 2));
    // What is drawn is what is touched: a click on the sound switch flips it.
    ViewDriver driver;
    EXPECT_EQ(driver.tapAtDisplayPoint({358 + 47, 148 + 13}), sound.get());
    EXPECT_TRUE(sound->isOn());
}

}  // namespace
}  // namespace gw
