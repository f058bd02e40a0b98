#pragma once
// The geometry, look and running animations of one view. Its properties are the model: what the
// program set. presentation() answers what is shown now, with the running animations applied.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace gw {

struct LayerContents;

// A snapshot of the animatable properties.
struct LayerState {
    Point position;                // the anchor point's place in the superlayer
    Rect bounds;                   // own coordinate space
    Point anchorPoint{0.5, 0.5};   // unit point of the bounds that sits at `position`
    AffineTransform transform;     // about the anchor point
    double opacity = 1;

    // Maps a point of the layer's own space into its superlayer's space.
    AffineTransform toSuperlayer() const;
    // The bounding box of the bounds in the superlayer's space.
    Rect frame() const { return toSuperlayer().applyToRect(bounds); }
};

class Layer : public Object {
public:
    // A layer ends on the main thread, where its animations' timers run (see Object::endOnMainThread).
    Layer() { endOnMainThread(); }
    ~Layer() override;

    const LayerState& model() const { return model_; }
    LayerState& modelForUpdate() { return model_; }
    // The model with every running animation applied at the main loop's current time.
    LayerState presentation() const;

    bool hidden = false;
    bool masksToBounds = false;
    Color backgroundColor = Color::clear();
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    // What the compositor last drew of the view's own content, kept while the view draws the same.
    std::shared_ptr<LayerContents> contents;

    // Starts a copy of `animation` under `key` (replacing, and stopping unfinished, any animation of
    // that key); an empty key uses the key path. Answers the running copy.
    Ref<Animation> addAnimation(const Ref<Animation>& animation, const std::string& key);
    // Stops the animation of `key`; its delegate hears finished = false. Nothing when there is none.
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    Animation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !running_.empty(); }

    // The value of a key path in `state` (see Animation for the key paths), and the reverse.
    static AnimValue valueForKeyPath(const LayerState& state, const std::string& keyPath);
    static void setValueForKeyPath(LayerState& state, const std::string& keyPath, const AnimValue& value);

private:
    struct Running {
        std::string key;
        Ref<Animation> animation;
        Ref<Timer> endTimer;
    };
    void finish(Animation* animation);
    static void notifyStop(const Ref<Animation>& animation, bool finished);

    LayerState model_;
    std::vector<Running> running_;
};

}  // namespace gw
