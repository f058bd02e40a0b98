/*
 * Works out what an animation shows at a given clock time, keeping no state between calls.
 * valueAt() turns the time into progress within a cycle, applyCurve() bends that along the timing
 * curve, and interpolate() mixes the two end values.
 */
#include "platform/ui/Animation.h"

#include <cmath>

namespace gw {
namespace {

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1): solve x(s) = t, answer y(s).
double bezier(double x1, double y1, double x2, double y2, double t) {
    auto coord = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Halving works because x(s) never falls while x1 and x2 lie in 0…1; forty rounds narrow s to
    // about 1e-12.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < t) lo = s; else hi = s;
    }
    return coord(y1, y2, s);
}

}  // namespace

double applyCurve(AnimationCurve curve, double t) {
    // Times outside the range are clamped, and both ends come out exact instead of nearly so.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case AnimationCurve::EaseInOut: return bezier(0.42, 0, 0.58, 1, t);
        case AnimationCurve::EaseIn: return bezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut: return bezier(0, 0, 0.58, 1, t);
        case AnimationCurve::Linear: return t;
    }
    return t;
}

AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t, bool isTransform) {
    AnimValue r;
    r.count = a.count;
    if (!isTransform || a.count != 6) {
        for (int i = 0; i < a.count; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
        return r;
    }
    struct Parts { double sx, sy, angle, tx, ty; };
    auto split = [](const AnimValue& m) {
        double sx = std::hypot(m.v[0], m.v[1]);
        double angle = std::atan2(m.v[1], m.v[0]);
        // The determinant over sx keeps the sign, so a mirrored transform has a negative sy. A
        // zero sx would divide by zero, hence the plain length.
        double sy = sx > 0 ? (m.v[0] * m.v[3] - m.v[1] * m.v[2]) / sx : std::hypot(m.v[2], m.v[3]);
        return Parts{sx, sy, angle, m.v[4], m.v[5]};
    };
    Parts p = split(a), q = split(b);
    // From 170 to -170 degrees the difference is -340, which the loops below turn into +20.
    double da = q.angle - p.angle;
    // Turn the short way round, as the phone does.
    while (da > M_PI) da -= 2 * M_PI;
    while (da < -M_PI) da += 2 * M_PI;
    AffineTransform m = AffineTransform::scale(p.sx + (q.sx - p.sx) * t, p.sy + (q.sy - p.sy) * t)
                            .concat(AffineTransform::rotation(p.angle + da * t));
    // Set after the scale and rotation are joined, so the offset is neither scaled nor turned.
    m.tx = p.tx + (q.tx - p.tx) * t;
    m.ty = p.ty + (q.ty - p.ty) * t;
    return AnimValue::of(m);
}

Ref<Animation> Animation::withKeyPath(std::string keyPath) {
    return Ref<Animation>::adopt(new Animation(std::move(keyPath)));
}

Ref<Animation> Animation::copy() const {
    // The begin time, resolved values and running flag keep their defaults in the copy. A new
    // setting has to be added to this list or copies lose it.
    Ref<Animation> a = withKeyPath(keyPath_);
    a->fromValue = fromValue;
    a->toValue = toValue;
    a->duration = duration;
    a->beginDelay = beginDelay;
    a->curve = curve;
    a->repeatCount = repeatCount;
    a->autoreverses = autoreverses;
    a->removedOnCompletion = removedOnCompletion;
    a->fillMode = fillMode;
    a->delegate = delegate;
    a->onStop = onStop;
    return a;
}

double Animation::activeDuration() const {
    double d = duration > 0 ? duration : 0.25;
    double cycles = repeatCount > 0 ? repeatCount : 1;
    // A duration of 0.5 with 2.5 cycles and reversing lasts 2.5 seconds.
    return d * cycles * (autoreverses ? 2 : 1);
}

std::optional<AnimValue> Animation::valueAt(double now, const AnimValue& from, const AnimValue& to) const {
    bool isTransform = keyPath_ == "transform";
    double local = now - beginTime_;
    double total = activeDuration();
    double d = duration > 0 ? duration : 0.25;
    auto at = [&](double progress) { return interpolate(from, to, applyCurve(curve, progress), isTransform); };
    if (local < 0) {
        if (fillMode == FillMode::Backwards || fillMode == FillMode::Both) return at(0);
        return std::nullopt;
    }
    if (local >= total) {
        if (fillMode == FillMode::Forwards || fillMode == FillMode::Both) {
            // Where the last cycle ended: a whole number of cycles ends at the end (or back at the start
            // when reversing); a fraction ends part way through.
            double cycles = repeatCount > 0 ? repeatCount : 1;
            double frac = cycles - std::floor(cycles);
            double progress = autoreverses ? 0 : 1;
            if (frac > 1e-9) {
                // When reversing, a fraction of 0.75 gives 1.5, folded to 0.5 on the way back.
                progress = autoreverses ? frac * 2 : frac;
                if (progress > 1) progress = 2 - progress;
            }
            return at(progress);
        }
        return std::nullopt;
    }
    double cycle = d * (autoreverses ? 2 : 1);
    // With d 0.5, reversing, and local 1.7, the cycle is 1 and 0.7 of it has passed; progress 1.4
    // folds back to 0.6.
    double inCycle = std::fmod(local, cycle);
    double progress = inCycle / d;
    if (autoreverses && progress > 1) progress = 2 - progress;
    return at(progress);
}

}  // namespace gw
