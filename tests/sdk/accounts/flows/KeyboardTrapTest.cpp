// The invisible keyboard trap: it rises over its siblings while it holds a control, sinks when the
// control goes, and passes every touch to that control.

#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/accounts/flows/GWAccountScreens.h"
#include "sdk/accounts/flows/GWUIInvisibleKeyboardTrap.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Places the trap between two siblings and reads its position back from the parent's subview list,
// whose last entry is on top. Adding or removing the control is enough to move the trap; the test
// never reorders it. Touch answers are compared before and after a control is added.
TEST(KeyboardTrapTest, RisesWithItsControlSinksWithoutItAndPassesTouchesToIt) {
    auto parent = make<View>(Rect(0, 0, 320, 480));
    auto below = make<View>(Rect(0, 0, 320, 480));
    auto trap = make<GWUIInvisibleKeyboardTrap>(Rect(0, 0, 320, 480));
    auto above = make<View>(Rect(0, 0, 320, 480));
    parent->addSubview(below.get());
    parent->addSubview(trap.get());
    parent->addSubview(above.get());

    EXPECT_EQ(trap->hitTest(Point{50, 50}, nullptr), nullptr) << "empty, it takes no touch";
    EXPECT_FALSE(trap->pointInside(Point{50, 50}, nullptr));

    auto control = make<View>(Rect(40, 100, 100, 30));
    trap->addSubview(control.get());
    EXPECT_EQ(parent->subviews().back().get(), trap.get()) << "over its siblings";
    EXPECT_EQ(trap->hitTest(Point{45, 105}, nullptr), control.get());
    // The control spans x 40 to 140 and y 100 to 130, so (139, 129) is just inside its far corner.
    EXPECT_TRUE(trap->pointInside(Point{139, 129}, nullptr));
    EXPECT_FALSE(trap->pointInside(Point{20, 105}, nullptr)) << "the control's own bounds, not the trap's";
    EXPECT_EQ(trap->hitTest(Point{20, 105}, nullptr), nullptr);

    control->removeFromSuperview();
    EXPECT_EQ(parent->subviews().front().get(), trap.get()) << "under its siblings";
}

TEST(KeyboardTrapTest, LayoutsMakeItByName) {
    // Registration comes first, since the registry is then asked for the class by its name alone.
    GWAccountScreens::registerAccountClasses();
    Ref<Object> made = ClassRegistry::create("GWUIInvisibleKeyboardTrap");
    EXPECT_NE(dynamic_cast<GWUIInvisibleKeyboardTrap*>(made.get()), nullptr);
}

}  // namespace
}  // namespace gw
