#pragma once
// Animation blocks: changes to views' alpha, centre, frame, bounds and transform made between begin()
// and commit() are shown gradually instead of at once. The views' own values change immediately;
// what moves is what is shown (each view's layer presentation), on the main run loop's clock.
//
//   ViewAnimation::begin("fade");
//   ViewAnimation::setDuration(1.0);
//   ViewAnimation::setRepeatCount(99999);
//   ViewAnimation::setRepeatAutoreverses(true);
//   button->setAlpha(0.3);
//   ViewAnimation::commit();
//
// Main thread only.

#include <functional>
#include <string>

#include "platform/ui/Animation.h"

namespace gw {

class Layer;

class ViewAnimation {
public:
    // Told once when every animation of a block has stopped; `finished` is false when one of them was
    // cut short. A block that changed nothing reports on the next run-loop turn.
    using DidStop = std::function<void(const std::string& name, bool finished, void* context)>;
    using WillStart = std::function<void(const std::string& name, void* context)>;

    // Opens a block. Blocks nest; changes belong to the innermost open block. `context` is passed
    // back as it is.
    static void begin(std::string name = {}, void* context = nullptr);
    // Starts the innermost block's animations. Without an open block, nothing happens.
    static void commit();

    // Settings of the innermost open block (ignored without one). They apply at commit().
    static void setDuration(double seconds);  // default 0.2
    static void setDelay(double seconds);     // default 0
    static void setCurve(AnimationCurve curve);  // default EaseInOut
    static void setRepeatCount(double count); // default 0: once
    static void setRepeatAutoreverses(bool on);
    // Start from what is shown instead of the old value when a property is already animating.
    static void setBeginsFromCurrentState(bool on);
    static void setDidStop(DidStop fn);
    static void setWillStart(WillStart fn);

    // With animations off, changes inside blocks apply at once (the block's did-stop still reports).
    static void setEnabled(bool on);
    static bool isEnabled();
    // Whether a change made now would be animated.
    static bool isRecording();

    // Records that `keyPath` of `layer` changed from `oldValue` (model) while a block is recording.
    // Called by the view setters.
    static void record(Layer& layer, const std::string& keyPath, const AnimValue& oldValue, const AnimValue& newValue);

    // Drops open blocks and restores the defaults, for tests.
    static void reset();
};

}  // namespace gw
