#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/ButtonGameweave.h"
#include "sdk/core/LabelGameweave.h"
#include "sdk/core/NavigationControllerGameweave.h"
#include "sdk/core/WindowGameweave.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class PlatformCategoriesTest : public test::PlatformTest {};

TEST_F(PlatformCategoriesTest, LabelStylesByTable) {
    struct Case {
        const char* name;
        Ref<Label> (*make)();
        double size;
        bool bold;
        int grey;
    };
    const Case cases[] = {
        {"title", &LabelGameweave::labelForTitleText, 14, true, 89},
        {"explanation", &LabelGameweave::labelForExplanationText, 12, false, 89},
        {"headline", &LabelGameweave::labelForHeadlineText, 18, true, 89},
        {"small", &LabelGameweave::labelForSmallText, 12, true, 89},
        {"subtext1", &LabelGameweave::labelForTableSubtext1, 12, true, 119},
        {"subtext2", &LabelGameweave::labelForTableSubtext2, 12, false, 119},
        {"item with subtext", &LabelGameweave::labelForTableItemWithSubtext, 14, true, 89},
        {"item", &LabelGameweave::labelForTableItem, 16, true, 89},
        {"header", &LabelGameweave::labelForTableHeader, 17, true, 231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Label> label = c.make();
        EXPECT_EQ(label->frame(), Rect{});
        EXPECT_EQ(label->font().pointSize(), c.size);
        EXPECT_EQ(label->font().weight() == Font::Weight::Bold, c.bold);
        EXPECT_DOUBLE_EQ(label->textColor().r, c.grey / 255.0);
        EXPECT_EQ(label->textColor().a, 1.0);
    }
    EXPECT_NE(LabelGameweave::labelForTableSubtext2()->font().family(), Font::system(12).family()) << "italic";
    Ref<Label> header = LabelGameweave::labelForTableHeader();
    EXPECT_DOUBLE_EQ(header->shadowColor().r, 134 / 255.0);
    EXPECT_EQ(header->shadowOffset(), (Point{0, 1}));
}

TEST_F(PlatformCategoriesTest, ButtonLooksReachEveryState) {
    auto button = make<Button>();
    auto picture = Picture::filled(4, 4, Color::white(1));
    ButtonGameweave::setBackgroundImageForAllStates(*button, picture);
    ButtonGameweave::setTitleForAllStates(*button, "Go");
    ButtonGameweave::setTitleColorForAllStates(*button, Color::rgb(1, 0, 0));
    ButtonGameweave::setTitleShadowColorForAllStates(*button, Color::rgb(0, 0, 1));
    for (unsigned state : {StateNormal, StateHighlighted, StateDisabled, StateSelected}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(button->backgroundImage(state), picture.get());
        EXPECT_EQ(button->title(state), "Go");
        EXPECT_EQ(button->titleColor(state).r, 1.0);
        EXPECT_EQ(button->titleShadowColor(state).b, 1.0);
    }
    ButtonGameweave::setTitleShadowOffsetSafe(*button, Size{0, -1});
    EXPECT_EQ(button->titleLabel()->shadowOffset(), (Point{0, -1}));
}

TEST_F(PlatformCategoriesTest, PreviousViewControllerInTheStack) {
    auto bottom = make<ViewController>(), middle = make<ViewController>(), top = make<ViewController>();
    auto navigation = make<NavigationController>(bottom);
    navigation->pushViewController(middle, false);
    navigation->pushViewController(top, false);
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, top.get()), middle.get());
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, bottom.get()), nullptr);
    auto stranger = make<ViewController>();
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, stranger.get()), nullptr);
}

TEST_F(PlatformCategoriesTest, KeyboardSizeFromItsNotification) {
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(WindowGameweave::GWgetKeyboardSize(Keyboard::userInfo()), (Size{480, 162}));
    Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    EXPECT_EQ(WindowGameweave::GWgetKeyboardSize(Keyboard::userInfo()), (Size{320, 216}));
    // What a notification from elsewhere may carry: anything but a size of numbers reads as 0.
    struct Case {
        const char* name;
        Value info;
        Size size;
    };
    const Case cases[] = {
        {"whole numbers", Value::dict({{"width", Value(int64_t(300))}, {"height", Value(int64_t(200))}}), Size{300, 200}},
        {"no user information", Value(), Size{0, 0}},
        {"a list", Value::array({Value(1.0), Value(2.0)}), Size{0, 0}},
        {"text", Value::dict({{"width", Value("480")}, {"height", Value("162")}}), Size{0, 0}},
        {"negative", Value::dict({{"width", Value(-480.0)}, {"height", Value(162.0)}}), Size{0, 162}},
        {"not finite", Value::dict({{"width", Value(NAN)}, {"height", Value(INFINITY)}}), Size{0, 0}},
        {"height only", Value::dict({{"height", Value(216.0)}}), Size{0, 216}},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowGameweave::GWgetKeyboardSize(c.info), c.size) << c.name;
    Application::shared().reset();
}

}  // namespace
}  // namespace gw
