/*
 * Tests the driver that other UI tests use to find, read and tap views as a player would, and the
 * creation of views by class name. Each test starts from the game screen and adds its own views to
 * the controller's view. Lookups go by tag, text or class, and a tap returns the view that really
 * received it, so a covered target is noticed by comparing the two.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewClasses.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class DriverTest : public test::UITest {
protected:
    void SetUp() override {
        // The override replaces the base version, which has to be called explicitly to run at all.
        UITest::SetUp();
        buildGameScreen();
    }
};

TEST_F(DriverTest, FindsReadsAndListsWhatIsOnScreen) {
    auto label = make<Label>(Rect(222, 116, 60, 20));
    label->setText("Music:");
    // The empty size is replaced by the switch's own 94 x 27, as the frame check below shows.
    auto music = make<Switch>(Rect(358, 110, 0, 0));
    music->setTag(10002);
    music->setOn(true);
    auto hidden = make<Button>(Rect(0, 0, 10, 10));
    hidden->setTitle("Hidden");
    hidden->setHidden(true);
    // The casts give the list a single element type, without which the loop's range can't be
    // deduced.
    for (View* v : {static_cast<View*>(label.get()), static_cast<View*>(music.get()), static_cast<View*>(hidden.get())})
        controller->view()->addSubview(v);

    EXPECT_EQ(driver.findByTag(10002), music.get());
    EXPECT_EQ(driver.findByText("Music:"), label.get());
    EXPECT_EQ(driver.findByText("Hidden"), nullptr);  // hidden views are not on screen
    EXPECT_EQ(driver.findByClass("Switch"), music.get());
    EXPECT_EQ(driver.findOfType<Label>(), label.get());
    EXPECT_EQ(ViewDriver::frameOnDisplay(music.get()), Rect(358, 110, 94, 27));
    EXPECT_EQ(ViewDriver::stateOf(music.get()), "on");

    std::string listing = driver.describe();
    EXPECT_NE(listing.find("    Label tag=0 frame=(222,116,60,20) text=\"Music:\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("Switch tag=10002 frame=(358,110,94,27) text=\"ON\" [on]"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Hidden"), std::string::npos);

    // A view covered by an alert cannot be tapped through it.
    auto alert = make<AlertView>("Title", "", nullptr, "OK", std::vector<std::string>{});
    alert->show();
    EXPECT_NE(driver.tap(music.get()), music.get());
    EXPECT_TRUE(music->isOn());
    EXPECT_NE(driver.describe().find("AlertButton"), std::string::npos);
    EXPECT_TRUE(driver.pressButton("OK"));
    // Gives the alert time to leave, so the next tap finds the switch uncovered.
    loop().advance(0.25);
    EXPECT_EQ(driver.tap(music.get()), music.get());
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(driver.pressButton("Nothing like this"));
}

// A tap on a covered view waits (on the loop's clock, up to a second) for the cover to go, as a player
// would; a cover that stays takes the tap.
TEST_F(DriverTest, ATapWaitsForWhatCoversItsView) {
    auto button = make<Button>(Rect(100, 100, 80, 30));
    int taps = 0;
    button->addTarget(nullptr, [&](Control&) { ++taps; }, TouchUpInside);
    controller->view()->addSubview(button);
    auto cover = make<View>(controller->view()->bounds());
    controller->view()->addSubview(cover);
    Ref<View> leaving(cover);
    // The lambda holds its own reference, so the cover is sure to be alive when the delay ends.
    RunLoop::main().performAfterDelay(0.3, [leaving] { leaving->removeFromSuperview(); });
    const double before = loop().now();
    EXPECT_EQ(driver.tap(button.get()), button.get());
    EXPECT_EQ(taps, 1);
    // The tap itself moved the clock while it waited, and it returned soon after the cover left
    // rather than after its full second.
    EXPECT_NEAR(loop().now() - before, 0.3, 0.051);

    controller->view()->addSubview(cover);
    // Nothing is scheduled to remove the cover this time, so the wait runs out and the button's
    // count stays at 1.
    EXPECT_EQ(driver.tap(button.get()), cover.get());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(driver.tap(cover.get()), cover.get());  // the cover itself is no cover: at once
}

TEST_F(DriverTest, ViewClassesAreCreatedByName) {
    // Registration comes first, since create looks the names up in the registry.
    registerViewClasses();
    for (const char* name : {"View", "Label", "Button", "ImageView", "Slider", "Switch", "TableView"}) {
        Ref<Object> made = ClassRegistry::create(name);
        // A failed creation ends the test here, before the null reference is used on the next
        // line.
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->className(), name);
        EXPECT_TRUE(dynamicRefCast<View>(made)) << name;
    }
}

}  // namespace
}  // namespace gw
