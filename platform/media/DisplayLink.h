#pragma once
// The display link: calls its target once every `frameInterval` refreshes of a 60 Hz display, on a run
// loop, in the shape of the phone's. Refreshes fall on whole multiples of 1/60 s of the loop's clock,
// so on a virtual clock a test steps frames exactly by advancing time.
//
// Where a platform offers no display link, the engine drives its frames with a repeating run-loop
// timer of frameInterval / 60 s instead; isAvailable() tells which path to take.

#include <cstdint>
#include <functional>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

class DisplayLink : public Object {
public:
    using Callback = std::function<void(DisplayLink&)>;

    static constexpr double kRefreshRate = 60.0;

    // Whether this platform offers a display link: true unless a test turned it off to exercise the
    // timer path.
    static bool isAvailable();
    static void setAvailableForTesting(bool available);

    // A display link that will call `target`; it does nothing until added to a run loop.
    static Ref<DisplayLink> create(Callback target);
    ~DisplayLink() override;

    // Starts calling the target on `loop` at the next refresh that falls on the frame interval. The
    // loop keeps the link alive until invalidate(). Adding a link twice, or after invalidate(), does
    // nothing.
    void addToRunLoop(RunLoop& loop);
    // Stops for good: the target is never called again and the loop lets go of the link.
    void invalidate();
    bool isValid() const { return valid_; }

    // Refreshes per call, 1 or more; values below 1 are ignored. Takes effect at once.
    void setFrameInterval(int interval);
    int frameInterval() const { return frameInterval_; }

    // A paused link keeps its place on the loop but does not call the target.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    // Loop time of the refresh that caused the current (or last) call; 0 before the first.
    double timestamp() const { return timestamp_; }
    // Time between refreshes of the display.
    double duration() const { return 1.0 / kRefreshRate; }

private:
    explicit DisplayLink(Callback target) : target_(std::move(target)) {}
    void schedule();
    void fire(Timer& timer);

    Callback target_;
    RunLoop* loop_ = nullptr;  // not retained: the loop outlives the links added to it
    Ref<Timer> timer_;
    int frameInterval_ = 1;
    bool paused_ = false;
    bool valid_ = true;
    double timestamp_ = 0.0;
    int64_t nextRefresh_ = 0;  // count of the refresh of the next call, in sixtieths of a second
};

}  // namespace gw
