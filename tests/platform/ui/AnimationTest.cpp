/*
 * Drives view animation blocks and layer animations on a clock the tests move by hand, so
 * in-between states can be checked exactly. A setter changes the view's own value at once, while
 * the layer's presentation gives the value shown at the current loop time. Settings such as
 * duration and curve go between begin and commit, and the setters to be animated run inside the
 * same block. Advancing the loop then moves the shown values and delivers the stop callbacks,
 * which the tests collect in local variables and compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class AnimationTest : public test::UITest {};

TEST_F(AnimationTest, ABlockShowsIntermediateStatesAndReportsItsEndOnce) {
    auto v = make<View>(Rect(0, 0, 100, 100));
    std::vector<std::string> stops;
    int context = 0;
    ViewAnimation::begin("slide", &context);
    ViewAnimation::setDuration(1.0);
    ViewAnimation::setDelay(0.5);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    ViewAnimation::setDidStop([&](const std::string& name, bool finished, void* ctx) {
        // The " ctx" suffix appears only if the pointer given to begin comes back unchanged, so
        // one string checks name, outcome and context.
        stops.push_back(name + (finished ? " finished" : " cut") + (ctx == &context ? " ctx" : ""));
    });
    v->setCenter({150, 50});
    v->setAlpha(0.2);
    ViewAnimation::commit();
    // The model changes at once; what is shown follows the clock.
    EXPECT_EQ(v->center(), (Point{150, 50}));
    EXPECT_DOUBLE_EQ(v->alpha(), 0.2);
    struct Sample {
        double at, x, alpha;
    };
    // Nothing moves during the half second of delay, so progress is the time less 0.5. At 0.75
    // that is 0.25: x is 50 + 0.25 * 100 = 75, and alpha is 1 - 0.25 * 0.8 = 0.8.
    const Sample samples[] = {{0.25, 50, 1.0}, {0.75, 75, 0.8}, {1.0, 100, 0.6}, {1.45, 145, 0.24}};
    double t = 0;
    for (const Sample& s : samples) {
        // The loop advances by a difference while the samples hold absolute times, hence the
        // subtraction.
        loop().advance(s.at - t);
        t = s.at;
        LayerState shown = v->layer()->presentation();
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(shown.position.x, s.x, 1e-6);
        EXPECT_NEAR(shown.opacity, s.alpha, 1e-6);
    }
    EXPECT_TRUE(stops.empty());
    // This brings the clock to 1.5, delay plus duration, where the end is reported.
    loop().advance(0.05);
    EXPECT_EQ(stops, (std::vector<std::string>{"slide finished ctx"}));
    EXPECT_EQ(v->layer()->presentation().position.x, 150);
    EXPECT_FALSE(v->layer()->hasAnimations());
}

TEST_F(AnimationTest, CurvesShapeTheProgress) {
    EXPECT_DOUBLE_EQ(applyCurve(AnimationCurve::Linear, 0.3), 0.3);
    EXPECT_NEAR(applyCurve(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-6);
    EXPECT_LT(applyCurve(AnimationCurve::EaseIn, 0.3), 0.3);
    EXPECT_GT(applyCurve(AnimationCurve::EaseOut, 0.3), 0.3);
    // Progress beyond 1 is held at 1, so a late frame can't overshoot the final value.
    EXPECT_EQ(applyCurve(AnimationCurve::EaseOut, 1.5), 1);
}

TEST_F(AnimationTest, AnAutoreversingRepeatBlinksAndCanBeCut) {
    // The movie's skip button: alpha to 0.3 and back, a second each way, almost for ever.
    auto button = make<Button>(Rect(270, 445, 80, 25));
    // Set before the block begins, so the turn itself isn't animated.
    button->setTransform(AffineTransform::rotation(M_PI / 2));
    std::vector<bool> stops;
    ViewAnimation::begin("fade");
    ViewAnimation::setDuration(1.0);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    ViewAnimation::setRepeatAutoreverses(true);
    ViewAnimation::setRepeatCount(99999);
    ViewAnimation::setDidStop([&](const std::string&, bool finished, void*) { stops.push_back(finished); });
    button->setAlpha(0.3);
    ViewAnimation::commit();
    // One there-and-back takes 2 seconds. At 2.25 the second round is a quarter of the way down: 1
    // - 0.25 * 0.7 = 0.825.
    const std::pair<double, double> samples[] = {{0.5, 0.65}, {1.0, 0.3}, {1.5, 0.65}, {2.0, 1.0}, {2.25, 0.825}};
    double t = 0;
    for (auto [at, alpha] : samples) {
        loop().advance(at - t);
        t = at;
        EXPECT_NEAR(button->layer()->presentation().opacity, alpha, 1e-6) << at;
    }
    // Cutting reports finished as false, once for the whole repeat, and the layer falls back to
    // the model's alpha of 0.3.
    button->layer()->removeAllAnimations();
    EXPECT_EQ(stops, (std::vector<bool>{false}));
    EXPECT_DOUBLE_EQ(button->layer()->presentation().opacity, 0.3);
}

TEST_F(AnimationTest, AnimationsOffApplyAtOnceButStillReport) {
    auto v = make<View>(Rect(0, 0, 10, 10));
    int stops = 0;
    ViewAnimation::setEnabled(false);
    ViewAnimation::begin("off");
    ViewAnimation::setDidStop([&](const std::string&, bool, void*) { ++stops; });
    v->setAlpha(0.5);
    ViewAnimation::commit();
    EXPECT_FALSE(v->layer()->hasAnimations());
    EXPECT_DOUBLE_EQ(v->layer()->presentation().opacity, 0.5);
    // The count is read only after the loop has drained, so a report that is queued rather than
    // made inside commit also counts.
    loop().runUntilIdle();
    EXPECT_EQ(stops, 1);
}

// Records the key path, not the key an animation was added under: one added as "fade" on opacity
// is recorded as "opacity".
struct StopRecorder : AnimationDelegate {
    std::vector<std::string> stops;
    void animationDidStop(Animation& a, bool finished) override {
        stops.push_back(a.keyPath() + (finished ? " finished" : " cut"));
    }
};

TEST_F(AnimationTest, LayerAnimationsOfPositionAndOpacityWithFillModes) {
    // A banner sliding in along x (removed when done), then out along y (kept at its end).
    auto banner = make<View>(Rect(0, 0, 480, 40));
    StopRecorder delegate;
    Ref<Animation> in = Animation::withKeyPath("position.x");
    in->fromValue = AnimValue::of(-240.0);
    // The banner's model centre is already at x = 240, so removing the finished animation causes
    // no jump.
    in->toValue = AnimValue::of(240.0);
    in->duration = 0.25;
    in->curve = AnimationCurve::EaseOut;
    in->delegate = &delegate;
    banner->layer()->addAnimation(in, "position.x");
    loop().advance(0.125);
    double mid = banner->layer()->presentation().position.x;
    EXPECT_GT(mid, 0);  // ease-out covers more than half the way in half the time
    EXPECT_LT(mid, 240);
    loop().advance(0.125);
    EXPECT_EQ(delegate.stops, (std::vector<std::string>{"position.x finished"}));
    EXPECT_EQ(banner->layer()->animationForKey("position.x"), nullptr);

    Ref<Animation> out = Animation::withKeyPath("position.y");
    // With no fromValue, the animation starts from the model's y, which is 20 for a banner 40
    // high.
    out->toValue = AnimValue::of(-20.0);
    out->duration = 0.5;
    // Both settings are needed to hold the end: the animation must stay on the layer, and its fill
    // must reach past its duration.
    out->removedOnCompletion = false;
    out->fillMode = FillMode::Forwards;
    out->delegate = &delegate;
    banner->layer()->addAnimation(out, "position.y");
    loop().advance(0.25);
    EXPECT_NEAR(banner->layer()->presentation().position.y, 0, 1e-6);  // halfway from 20 to −20
    loop().advance(1.0);
    EXPECT_EQ(delegate.stops.back(), "position.y finished");
    EXPECT_NEAR(banner->layer()->presentation().position.y, -20, 1e-6);  // held at its end
    EXPECT_EQ(banner->center().y, 20);  // the model never moved
    banner->layer()->removeAnimation("position.y");
    EXPECT_EQ(delegate.stops.size(), 2u);  // an animation that already finished reports nothing more
    EXPECT_EQ(banner->layer()->presentation().position.y, 20);

    // Replacing an animation under the same key cuts the old one.
    Ref<Animation> fade = Animation::withKeyPath("opacity");
    fade->toValue = AnimValue::of(0.0);
    fade->duration = 1;
    fade->delegate = &delegate;
    banner->layer()->addAnimation(fade, "fade");
    banner->layer()->addAnimation(fade, "fade");
    EXPECT_EQ(delegate.stops.back(), "opacity cut");
}

TEST_F(AnimationTest, AViewThatDiesTakesItsAnimationsWithoutCallingBack) {
    StopRecorder delegate;
    {
        auto v = make<View>(Rect(0, 0, 10, 10));
        Ref<Animation> a = Animation::withKeyPath("opacity");
        a->duration = 1;
        a->delegate = &delegate;
        v->layer()->addAnimation(a, "");
    }
    // Runs well past the one second duration, so a callback that outlived the view would show up
    // in the recorder, which is declared outside the inner scope for this.
    loop().advance(2);
    EXPECT_TRUE(delegate.stops.empty());
}

TEST_F(AnimationTest, ATurnAnimatesTheShortWayAndKeepsItsScale) {
    auto v = make<View>(Rect(0, 0, 10, 10));
    ViewAnimation::begin("turn");
    ViewAnimation::setDuration(1);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    v->setTransform(AffineTransform::rotation(M_PI / 2));
    ViewAnimation::commit();
    loop().advance(0.5);
    AffineTransform t = v->layer()->presentation().transform;
    // Half of a quarter turn is an eighth. Mixing the matrix entries one by one would give the
    // right angle too, but a and b would both be 0.5 and the length about 0.71, so the view would
    // shrink midway; the next check rules that out.
    EXPECT_NEAR(std::atan2(t.b, t.a), M_PI / 4, 1e-9);
    EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-9);
}

}  // namespace
}  // namespace gw
