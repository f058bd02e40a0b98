#pragma once
// Layer animations run as one operation: it begins them on the main thread and finishes when the
// last of them has stopped. On a serial queue, one animation step thus ends before the next begins.

#include <atomic>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "promo/ops/MQConcurrentOperation.h"

namespace gw {

class MQAnimationOperation : public MQConcurrentOperation, private AnimationDelegate {
public:
    struct Pair {
        Ref<Animation> animation;
        Ref<Layer> layer;
    };

    static Ref<MQAnimationOperation> operationWithAnimation(const Ref<Animation>& animation, Layer* layer);
    // Pairs without a layer (or without an animation) are dropped.
    static Ref<MQAnimationOperation> operationWithAnimationsAndLayers(std::vector<Pair> pairs);

    explicit MQAnimationOperation(std::vector<Pair> pairs);

    // Marks the operation executing and begins the animations on the main thread (waiting for it).
    void start() override;
    // Adds every animation to its layer, sets each layer's model value to the animation's end value
    // so that the end state stays, and counts the animations still running. Main thread only.
    void begin();

    const std::vector<Pair>& animationLayerPairs() const { return pairs_; }

private:
    void animationDidStop(Animation& animation, bool finished) override;

    std::vector<Pair> pairs_;
    std::atomic<int> animationCount_{0};
};

}  // namespace gw
