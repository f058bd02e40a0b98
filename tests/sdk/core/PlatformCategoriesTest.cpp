/*
 * Calls the static helpers that add to the platform's labels, buttons, navigation, windows, status
 * bar, locations and stored calls, and reads the results back through the objects they act on or
 * the values they return. Tests with many similar inputs loop over a table whose rows carry a
 * name, so that a failure tells which row broke. Two tests change the shared Application and reset
 * it at their end, so that orientation or a hidden bar does not carry over. Distances are checked
 * twice, against exact cases and against a second formula, while the stored calls are checked for
 * what they copy and keep alive.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/ApplicationGameweave.h"
#include "sdk/core/ButtonGameweave.h"
#include "sdk/core/InvocationGameweave.h"
#include "sdk/core/LabelGameweave.h"
#include "sdk/core/LocationGameweave.h"
#include "sdk/core/NavigationControllerGameweave.h"
#include "sdk/core/WindowGameweave.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class PlatformCategoriesTest : public test::PlatformTest {};

TEST_F(PlatformCategoriesTest, LabelStylesByTable) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the factories are static and take no
        // arguments, so one loop can run them all.
        Ref<Label> (*make)();
        double size;
        bool bold;
        // A level from 0 to 255; the loop divides it by 255.0, so 89 is compared as about 0.349.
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
        // The factories leave the frame empty, so whoever asks for a label has to place it.
        EXPECT_EQ(label->frame(), Rect{});
        EXPECT_EQ(label->font().pointSize(), c.size);
        // Comparing two truth values makes the rows with false check that the label is not bold,
        // too.
        EXPECT_EQ(label->font().weight() == Font::Weight::Bold, c.bold);
        EXPECT_DOUBLE_EQ(label->textColor().r, c.grey / 255.0);
        EXPECT_EQ(label->textColor().a, 1.0);
    }
    // Size and weight cannot show a slant, so the italic face is told by a family name that
    // differs from the system font's at the same size.
    EXPECT_NE(LabelGameweave::labelForTableSubtext2()->font().family(), Font::system(12).family()) << "italic";
    Ref<Label> header = LabelGameweave::labelForTableHeader();
    EXPECT_DOUBLE_EQ(header->shadowColor().r, 134 / 255.0);
    // The extra parentheses keep the macro from splitting the braced value at its comma.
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
        // Compares addresses: each state must hold the very picture that was passed in, not a
        // copy.
        EXPECT_EQ(button->backgroundImage(state), picture.get());
        EXPECT_EQ(button->title(state), "Go");
        EXPECT_EQ(button->titleColor(state).r, 1.0);
        EXPECT_EQ(button->titleShadowColor(state).b, 1.0);
    }
    ButtonGameweave::setTitleShadowOffsetSafe(*button, Size{0, -1});
    // The offset goes in as a Size and comes back as a Point: width becomes x and height becomes
    // y.
    EXPECT_EQ(button->titleLabel()->shadowOffset(), (Point{0, -1}));
}

TEST_F(PlatformCategoriesTest, PreviousViewControllerInTheStack) {
    auto bottom = make<ViewController>(), middle = make<ViewController>(), top = make<ViewController>();
    auto navigation = make<NavigationController>(bottom);
    navigation->pushViewController(middle, false);
    navigation->pushViewController(top, false);
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, top.get()), middle.get());
    // The bottom controller has nothing beneath it, and the answer is the same null pointer as for
    // a controller that was never pushed.
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, bottom.get()), nullptr);
    auto stranger = make<ViewController>();
    EXPECT_EQ(NavigationControllerGameweave::previousViewController(*navigation, stranger.get()), nullptr);
}

TEST_F(PlatformCategoriesTest, KeyboardSizeFromItsNotification) {
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    // The user information is fetched again after each change of orientation, since its size
    // follows the orientation at the time of the call.
    EXPECT_EQ(WindowGameweave::GWgetKeyboardSize(Keyboard::userInfo()), (Size{480, 162}));
    Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    EXPECT_EQ(WindowGameweave::GWgetKeyboardSize(Keyboard::userInfo()), (Size{320, 216}));
    // What a notification from elsewhere may carry: anything but a size of numbers reads as 0.
    struct Case {
        const char* name;
        Value info;
        Size size;
    };
    // Width and height are judged separately: -480 by 162 gives 0 by 162, and a missing width
    // still leaves the height of 216. Integers count as numbers just as doubles do.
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

TEST_F(PlatformCategoriesTest, StatusBarHidingIsRecordedAndAnswered) {
    Application& app = Application::shared();
    // The first flag hides the bar and the second picks the animation: true, true gives a hidden
    // bar with Fade, and false, false a visible one with None.
    ApplicationGameweave::GWhideStatusBar(app, true, true);
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarAnimation(), StatusBarAnimation::Fade);
    // A hidden bar takes up no room, so layout code can use the height without asking first
    // whether the bar is shown; once visible it is 20 again.
    EXPECT_EQ(app.statusBarHeight(), 0);
    EXPECT_EQ(app.statusBarFrame(), Rect{});
    ApplicationGameweave::GWhideStatusBar(app, false, false);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarAnimation(), StatusBarAnimation::None);
    EXPECT_EQ(app.statusBarHeight(), 20);
    app.reset();
}

// Great-circle distances on the mean earth (radius 6,371,008.8 m): exact cases, then the distance
// against the angle between the two places' unit vectors, an independent formula, at random places.
TEST_F(PlatformCategoriesTest, DistanceBetweenLocationsInMetres) {
    // kDegree is the length of one degree of arc on this sphere, about 111,195 m.
    constexpr double kRadius = 6371008.8, kDegree = kRadius * std::numbers::pi / 180;
    // The remaining fields are the same for every place, so the cases differ in latitude and
    // longitude alone.
    auto at = [](double latitude, double longitude) { return Location{latitude, longitude, 5, Date()}; };
    struct Case {
        const char* name;
        Location from, to;
        double metres;
    };
    // The date line row has longitudes 359 degrees apart by subtraction but only 1 degree apart on
    // the globe. The last two rows are opposite points, half the circumference or about 20,015 km,
    // where rounding could push an inverse sine or cosine out of its range.
    const Case cases[] = {
        {"same place", at(48.85, 2.35), at(48.85, 2.35), 0},
        {"one degree along the equator", at(0, 10), at(0, 11), kDegree},
        {"one degree along a meridian", at(45, -73), at(46, -73), kDegree},
        {"across the date line, the short way", at(0, 179.5), at(0, -179.5), kDegree},
        {"pole to pole", at(90, 0), at(-90, 0), 180 * kDegree},
        {"to the other side of the globe", at(30, 20), at(-30, -160), 180 * kDegree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LocationGameweave::GWdistanceFromLocation(c.from, c.to), c.metres, 1e-3);
        // Swapping the ends must not change the distance.
        EXPECT_NEAR(LocationGameweave::GWdistanceFromLocation(c.to, c.from), c.metres, 1e-3);
    }
    // A fixed seed repeats the same places on every run of one build, so a failure can be
    // reproduced.
    std::mt19937 random(47);
    std::uniform_real_distribution<double> latitude(-90, 90), longitude(-180, 180);
    // Turns degrees into a point on the unit sphere: latitude 0, longitude 0 gives (1, 0, 0), and
    // the north pole gives (0, 0, 1).
    auto unit = [](const Location& l) {
        const double la = l.latitude * std::numbers::pi / 180, lo = l.longitude * std::numbers::pi / 180;
        return std::array<double, 3>{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
    };
    for (int i = 0; i < 200; ++i) {
        const Location a = at(latitude(random), longitude(random)), b = at(latitude(random), longitude(random));
        const auto u = unit(a), v = unit(b);
        const std::array<double, 3> cross{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                          u[0] * v[1] - u[1] * v[0]};
        const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        // The length of the cross product is the sine of the angle and the dot product its cosine.
        // Using both keeps the result accurate near 0 and 180 degrees, where an arc cosine alone
        // loses digits.
        const double angle = std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot);
        // ASSERT ends the test at the first bad pair, whose coordinates are printed, instead of
        // reporting up to 200 of them.
        ASSERT_NEAR(LocationGameweave::GWdistanceFromLocation(a, b), angle * kRadius, 1e-3)
            << a.latitude << "," << a.longitude << " to " << b.latitude << "," << b.longitude;
    }
}

// A target with operations of no arguments, of several, and one that takes its argument by rvalue.
struct Tally : Object {
    void bump() { ++count; }
    void add(int n, const std::string& why, Object* from) {
        count += n;
        reasons.push_back(why);
        lastFrom = from;
    }
    // Moves the text out of its argument, so a stored call that handed over its own kept copy
    // would have nothing left for a second run.
    void note(std::string&& why) { reasons.push_back(std::move(why)); }
    int count = 0;
    std::vector<std::string> reasons;
    // A raw pointer that keeps nothing alive, so the lifetime check below depends on the stored
    // call alone.
    Object* lastFrom = nullptr;
};
struct CountingTally : Tally {};

TEST_F(PlatformCategoriesTest, StoredCallsRunTheirTargetsOperationLater) {
    auto tally = make<CountingTally>();  // an operation of a base class, bound on a derived target
    std::function<void()> bump = InvocationGameweave::invocationWithTarget(tally, &Tally::bump);
    EXPECT_EQ(tally->count, 0) << "nothing runs when bound";
    bump();
    bump();
    EXPECT_EQ(tally->count, 2);

    auto witness = make<Object>();
    std::string why = "bonus";
    std::function<void()> add =
        InvocationGameweave::invocationWithTarget(tally.get(), &Tally::add, 5, why, witness.get());
    why = "changed";  // arguments are copied when bound
    add();
    // 2 from the two bumps plus the bound 5.
    EXPECT_EQ(tally->count, 7);
    EXPECT_EQ(tally->reasons, std::vector<std::string>{"bonus"});
    EXPECT_EQ(tally->lastFrom, witness.get());

    std::function<void()> note = InvocationGameweave::invocationWithTarget(tally.get(), &Tally::note, "again");
    note();
    note();  // the kept argument survives a run that takes it by rvalue
    EXPECT_EQ(tally->reasons, (std::vector<std::string>{"bonus", "again", "again"}));

    // The call keeps its target and object arguments alive after everyone else has let go.
    Tally* target = tally.get();
    // Bare addresses, remembered because the references are about to go. From here on the tally
    // lives only through the three stored calls, and the witness only through add.
    const Object* from = witness.get();
    tally.reset();
    witness.reset();
    add();
    EXPECT_EQ(target->count, 12);
    EXPECT_EQ(target->lastFrom, from);
    // After this line target points at a destroyed object, so checks that read through it have to
    // come before.
    bump = nullptr, add = nullptr, note = nullptr;  // the last holders let go (the sanitizer build checks)

    // The cast gives the template a target type to deduce, which a bare nullptr would not.
    InvocationGameweave::invocationWithTarget(static_cast<Tally*>(nullptr), &Tally::bump)();  // no target: nothing
}

}  // namespace
}  // namespace gw
