/*
 * Counts a batch of layer animations down to zero, then stops the operation. start() passes to
 * begin() on the main thread, which makes this object each animation's delegate, and
 * animationDidStop() does the counting.
 */
#include "promo/view/MQAnimationOperation.h"

#include "platform/foundation/MainThread.h"

namespace gw {

Ref<MQAnimationOperation> MQAnimationOperation::operationWithAnimation(const Ref<Animation>& animation, Layer* layer) {
    return make<MQAnimationOperation>(std::vector<Pair>{{animation, Ref<Layer>(layer)}});
}

Ref<MQAnimationOperation> MQAnimationOperation::operationWithAnimationsAndLayers(std::vector<Pair> pairs) {
    return make<MQAnimationOperation>(std::move(pairs));
}

MQAnimationOperation::MQAnimationOperation(std::vector<Pair> pairs) {
    for (auto& p : pairs) {
        if (p.animation && p.layer) pairs_.push_back(std::move(p));
    }
}

void MQAnimationOperation::start() {
    MQConcurrentOperation::start();
    Ref<MQAnimationOperation> self(this);
    performOnMainAndWait([self] { self->begin(); });
}

void MQAnimationOperation::begin() {
    // Set before the first animation is added, so an early stop cannot reach zero while others
    // remain.
    animationCount_ = static_cast<int>(pairs_.size());
    // Without pairs no stop would be reported, so the operation ends here.
    if (pairs_.empty()) {
        stop();
        return;
    }
    for (const auto& p : pairs_) {
        p.animation->delegate = this;
        p.layer->addAnimation(p.animation, "");
        if (p.animation->toValue) {
            Layer::setValueForKeyPath(p.layer->modelForUpdate(), p.animation->keyPath(), *p.animation->toValue);
        }
    }
}

// The finished flag is ignored: an interrupted animation counts too.
void MQAnimationOperation::animationDidStop(Animation&, bool) {
    if (--animationCount_ == 0) stop();
}

}  // namespace gw
