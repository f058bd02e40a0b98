/*
 * Computes what a layer shows from its model and its animations, and handles how those animations
 * start and end. Nothing here writes an animated value to the model: presentation() copies it and
 * lays the current values over the copy. addAnimation resolves the two end values, sets a timer on
 * the main run loop and records an entry in running_. The entry ends through finish, when the
 * timer fires, or through removeAnimation, and both report through notifyStop.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

namespace gw {

// Moves the anchor point to the origin, applies the transform there, then moves it to the
// position. With bounds 100 by 40 at the origin, anchor (0.5, 0.5), position (200, 100) and no
// transform, the layer's corner lands at (150, 80).
AffineTransform LayerState::toSuperlayer() const {
    double ax = bounds.origin.x + anchorPoint.x * bounds.size.width;
    double ay = bounds.origin.y + anchorPoint.y * bounds.size.height;
    return AffineTransform::translation(-ax, -ay).concat(transform).concat(AffineTransform::translation(position.x, position.y));
}

Layer::~Layer() {
    // The animations die with the layer: no callback, and no timer left pointing at it.
    for (auto& r : running_)
        if (r.endTimer) r.endTimer->invalidate();
}

AnimValue Layer::valueForKeyPath(const LayerState& s, const std::string& k) {
    if (k == "opacity") return AnimValue::of(s.opacity);
    if (k == "position") return AnimValue::of(s.position);
    if (k == "position.x") return AnimValue::of(s.position.x);
    if (k == "position.y") return AnimValue::of(s.position.y);
    if (k == "bounds") return AnimValue::of(s.bounds);
    if (k == "bounds.size") return AnimValue::of(Point{s.bounds.size.width, s.bounds.size.height});
    if (k == "transform") return AnimValue::of(s.transform);
    if (k == "transform.rotation") return AnimValue::of(std::atan2(s.transform.b, s.transform.a));
    if (k == "transform.scale") return AnimValue::of(std::hypot(s.transform.a, s.transform.b));
    return {};
}

// Rotation and scale each replace the whole transform, so setting one drops the other and any
// translation. An unknown key path changes nothing.
void Layer::setValueForKeyPath(LayerState& s, const std::string& k, const AnimValue& v) {
    if (k == "opacity") s.opacity = v.number();
    else if (k == "position") s.position = v.point();
    else if (k == "position.x") s.position.x = v.number();
    else if (k == "position.y") s.position.y = v.number();
    else if (k == "bounds") s.bounds = v.rect();
    else if (k == "bounds.size") s.bounds.size = {v.v[0], v.v[1]};
    else if (k == "transform") s.transform = v.transform();
    else if (k == "transform.rotation") s.transform = AffineTransform::rotation(v.number());
    else if (k == "transform.scale") s.transform = AffineTransform::scale(v.number(), v.number());
}

LayerState Layer::presentation() const {
    LayerState s = model_;
    if (running_.empty()) return s;
    double now = RunLoop::main().now();
    // Later entries win where two animations share a key path.
    for (const auto& r : running_) {
        const Animation& a = *r.animation;
        if (auto v = a.valueAt(now, a.resolvedFrom_, a.resolvedTo_)) setValueForKeyPath(s, a.keyPath(), *v);
    }
    return s;
}

Ref<Animation> Layer::addAnimation(const Ref<Animation>& animation, const std::string& key) {
    if (!animation) return nullptr;
    Ref<Animation> a = animation->copy();
    std::string k = key.empty() ? a->keyPath() : key;
    // Read before removeAnimation below, so an animation that replaces another under its key
    // starts from what is shown now, not from the model.
    LayerState shown = presentation();
    a->resolvedFrom_ = a->fromValue ? *a->fromValue : valueForKeyPath(shown, a->keyPath());
    a->resolvedTo_ = a->toValue ? *a->toValue : valueForKeyPath(model_, a->keyPath());
    RunLoop& loop = RunLoop::main();
    a->beginTime_ = loop.now() + std::max(0.0, a->beginDelay);
    a->running_ = true;
    removeAnimation(k);
    Animation* raw = a.get();
    Ref<Timer> timer = loop.performAfterDelay(std::max(0.0, a->beginDelay) + a->activeDuration(),
                                              [this, raw] { finish(raw); });
    running_.push_back({k, a, timer});
    return a;
}

void Layer::notifyStop(const Ref<Animation>& a, bool finished) {
    a->running_ = false;
    if (a->delegate) a->delegate->animationDidStop(*a, finished);
    // Moved out and cleared before the call, so the callback runs at most once even if it leads
    // back here.
    if (auto fn = std::move(a->onStop)) {
        a->onStop = nullptr;
        fn(*a, finished);
    }
}

void Layer::finish(Animation* animation) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.animation.get() == animation; });
    if (it == running_.end()) return;
    Ref<Layer> keepLayer(this);  // a callback may drop the layer's view
    Ref<Animation> a = it->animation;
    it->endTimer.reset();
    // An animation kept after completion stays in the list, and presentation() goes on asking it
    // for a value. notifyStop clears its running flag, so a later removal reports nothing more.
    if (a->removedOnCompletion) running_.erase(it);
    notifyStop(a, true);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    if (it == running_.end()) return;
    Ref<Animation> a = it->animation;
    bool wasRunning = a->running_;
    if (it->endTimer) it->endTimer->invalidate();
    // `key` may be a reference into this entry, as in removeAllAnimations, so it must not be read
    // after the erase.
    running_.erase(it);
    if (wasRunning) {
        Ref<Layer> keepLayer(this);
        notifyStop(a, false);
    }
}

void Layer::removeAllAnimations() {
    while (!running_.empty()) removeAnimation(running_.front().key);
}

Animation* Layer::animationForKey(const std::string& key) const {
    for (const auto& r : running_)
        if (r.key == key) return r.animation.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : running_) keys.push_back(r.key);
    return keys;
}

}  // namespace gw
