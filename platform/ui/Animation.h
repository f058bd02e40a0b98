#pragma once
// Animations of layer properties, timed on the main run loop's clock. An animation changes only
// what is shown (the layer's presentation); the layer's own values are the model and stay as set.
// Under a virtual clock a test reads every intermediate state by advancing the loop.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace gw {

class Animation;

// The timing curves, in the phone's numbering.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };
// Maps elapsed time (0…1) to progress (0…1) along `curve`.
double applyCurve(AnimationCurve curve, double t);

// What an animation shows outside its active time: nothing (Removed), its end value (Forwards), its
// start value before it begins (Backwards), or both.
enum class FillMode { Removed, Forwards, Backwards, Both };

// Told when an animation stops. Not retained by the animation: a delegate that goes away first
// removes its animations (a view's own layer does so by dying with it).
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    // `finished` is false when the animation was removed or replaced before its end.
    virtual void animationDidStop(Animation& animation, bool finished) = 0;
};

// The value of an animatable property: up to six numbers (opacity: 1, position: 2, bounds: 4,
// transform: 6).
struct AnimValue {
    double v[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    static AnimValue of(double x) { return {{x}, 1}; }
    static AnimValue of(Point p) { return {{p.x, p.y}, 2}; }
    static AnimValue of(const Rect& r) { return {{r.origin.x, r.origin.y, r.size.width, r.size.height}, 4}; }
    static AnimValue of(const AffineTransform& t) { return {{t.a, t.b, t.c, t.d, t.tx, t.ty}, 6}; }
    double number() const { return v[0]; }
    Point point() const { return {v[0], v[1]}; }
    Rect rect() const { return {v[0], v[1], v[2], v[3]}; }
    AffineTransform transform() const { return {v[0], v[1], v[2], v[3], v[4], v[5]}; }
};

// A basic animation of one key path of a layer from one value to another: "opacity", "position",
// "position.x", "position.y", "bounds", "bounds.size" or "transform". A missing from-value starts at
// what is shown when the animation is added; a missing to-value ends at the layer's model value.
class Animation : public Object {
public:
    static Ref<Animation> withKeyPath(std::string keyPath);

    const std::string& keyPath() const { return keyPath_; }
    std::optional<AnimValue> fromValue, toValue;
    double duration = 0.25;  // seconds of one cycle; 0 means 0.25
    double beginDelay = 0;   // seconds after adding before it starts
    AnimationCurve curve = AnimationCurve::Linear;
    double repeatCount = 0;  // cycles; 0 plays once; fractions play part of the last cycle
    bool autoreverses = false;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::Removed;
    AnimationDelegate* delegate = nullptr;  // not retained
    // Called after the delegate when the animation stops; may hold references (it is dropped then).
    std::function<void(Animation&, bool finished)> onStop;

    // Set while the animation runs on a layer: the clock time it began (after its delay).
    double beginTime() const { return beginTime_; }
    // Whole active time: duration × cycles × (2 when autoreversing).
    double activeDuration() const;
    // The value shown at clock time `now`, given the start and end values; empty when the
    // animation shows nothing at that time.
    std::optional<AnimValue> valueAt(double now, const AnimValue& from, const AnimValue& to) const;
    // A fresh copy with the same settings, not attached to any layer.
    Ref<Animation> copy() const;

private:
    friend class Layer;
    explicit Animation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    std::string keyPath_;
    double beginTime_ = 0;
    AnimValue resolvedFrom_, resolvedTo_;
    bool running_ = false;
};

// Interpolates two values; transforms are taken apart into scale, rotation and translation so that a
// quarter turn stays a turn.
AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t, bool isTransform);

}  // namespace gw
