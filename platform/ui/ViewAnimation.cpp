/*
 * Keeps a stack of open animation blocks and turns the changes recorded in the innermost one into
 * layer animations when it is committed. begin() pushes a block, the setters edit the top one,
 * record() adds or merges a change there, and commit() pops it and hands the changes to their
 * layers. Most settings are read at commit(), but record() reads the from-current-state flag as
 * each change arrives, so that one must be set before the changes it is meant for.
 */
#include "platform/ui/ViewAnimation.h"

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Layer.h"

namespace gw {
namespace {

struct Pending {
    Ref<Layer> layer;
    std::string keyPath;
    AnimValue from, to;
};

struct Block {
    std::string name;
    void* context = nullptr;
    double duration = 0.2, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    double repeatCount = 0;
    bool autoreverses = false;
    bool fromCurrentState = false;
    ViewAnimation::DidStop didStop;
    ViewAnimation::WillStart willStart;
    std::vector<Pending> pending;
};

// Counts the running animations of a committed block, to report its end once.
struct Group {
    std::string name;
    void* context;
    ViewAnimation::DidStop didStop;
    int remaining = 0;
    bool finished = true;
    // Called from each animation's onStop. With three changes `remaining` goes 3, 2, 1, 0 and only
    // the last call reports; a single false on the way makes the reported flag false.
    void stopped(bool f) {
        finished = finished && f;
        if (--remaining == 0 && didStop) {
            // Moved out first, so the group no longer holds the callback while it runs. A
            // moved-from std::function has an unspecified value, hence the explicit null.
            auto fn = std::move(didStop);
            didStop = nullptr;
            fn(name, finished, context);
        }
    }
};

std::vector<Block>& blocks() {
    static std::vector<Block> b;
    return b;
}
// Looked at when a change is recorded, not at commit(): changes already recorded still animate if
// this is turned off afterwards.
bool gEnabled = true;

}  // namespace

void ViewAnimation::begin(std::string name, void* context) {
    Block b;
    b.name = std::move(name);
    b.context = context;
    blocks().push_back(std::move(b));
}

#define GW_BLOCK_SETTER(fn, type, field) \
    void ViewAnimation::fn(type v) {     \
        if (!blocks().empty()) blocks().back().field = std::move(v); \
    }
GW_BLOCK_SETTER(setDuration, double, duration)
GW_BLOCK_SETTER(setDelay, double, delay)
GW_BLOCK_SETTER(setCurve, AnimationCurve, curve)
GW_BLOCK_SETTER(setRepeatCount, double, repeatCount)
GW_BLOCK_SETTER(setRepeatAutoreverses, bool, autoreverses)
GW_BLOCK_SETTER(setBeginsFromCurrentState, bool, fromCurrentState)
GW_BLOCK_SETTER(setDidStop, DidStop, didStop)
GW_BLOCK_SETTER(setWillStart, WillStart, willStart)
#undef GW_BLOCK_SETTER

void ViewAnimation::setEnabled(bool on) { gEnabled = on; }
bool ViewAnimation::isEnabled() { return gEnabled; }
bool ViewAnimation::isRecording() { return gEnabled && !blocks().empty(); }

void ViewAnimation::record(Layer& layer, const std::string& keyPath, const AnimValue& oldValue, const AnimValue& newValue) {
    if (!isRecording()) return;
    Block& b = blocks().back();
    AnimValue from = oldValue;
    if (b.fromCurrentState) {
        // The model already holds the new value; ask what is shown.
        from = Layer::valueForKeyPath(layer.presentation(), keyPath);
    }
    // One animation per layer and key path: alpha going 1 to 0.5 and then 0.5 to 0.2 in one block
    // becomes a single animation from 1 to 0.2.
    for (auto& p : b.pending) {
        if (p.layer.get() == &layer && p.keyPath == keyPath) {
            p.to = newValue;  // a second change in the same block keeps the first start
            return;
        }
    }
    b.pending.push_back({Ref<Layer>(&layer), keyPath, from, newValue});
}

void ViewAnimation::commit() {
    if (blocks().empty()) return;
    // The block leaves the stack before its animations start, so changes made from here on belong
    // to the enclosing block, if there is one.
    Block b = std::move(blocks().back());
    blocks().pop_back();
    RunLoop& loop = RunLoop::main();
    if (b.willStart) {
        auto fn = b.willStart;
        std::string name = b.name;
        void* ctx = b.context;
        loop.performAfterDelay(b.delay, [fn, name, ctx] { fn(name, ctx); });
    }
    auto group = std::make_shared<Group>();
    group->name = b.name;
    group->context = b.context;
    group->didStop = std::move(b.didStop);
    if (b.pending.empty()) {
        if (group->didStop)
            loop.performAfterDelay(0, [group] {
                // The count is still 0 here; without this the decrement in stopped() would reach
                // -1 and the end would not be reported.
                group->remaining = 1;
                group->stopped(true);
            });
        return;
    }
    // Set in full before the first animation is added, so a stop reported during the loop cannot
    // bring it to zero early.
    group->remaining = int(b.pending.size());
    for (auto& p : b.pending) {
        Ref<Animation> a = Animation::withKeyPath(p.keyPath);
        a->fromValue = p.from;
        a->toValue = p.to;
        // A zero or negative duration becomes a microsecond, so the change still takes the same
        // path through addAnimation() and onStop.
        a->duration = b.duration > 0 ? b.duration : 1e-6;
        a->beginDelay = b.delay;
        a->curve = b.curve;
        a->repeatCount = b.repeatCount;
        a->autoreverses = b.autoreverses;
        // Before a delayed start the old value stays on screen.
        a->fillMode = b.delay > 0 ? FillMode::Backwards : FillMode::Removed;
        a->onStop = [group](Animation&, bool finished) { group->stopped(finished); };
        p.layer->addAnimation(a, p.keyPath);
    }
}

void ViewAnimation::reset() {
    // Dropped blocks do not report: their callbacks go with them. Animations already committed are
    // left alone.
    blocks().clear();
    gEnabled = true;
}

}  // namespace gw
