#include "platform/media/DisplayLink.h"

#include <cmath>

namespace gw {
namespace {

bool gAvailable = true;

}  // namespace

bool DisplayLink::isAvailable() { return gAvailable; }
void DisplayLink::setAvailableForTesting(bool available) { gAvailable = available; }

Ref<DisplayLink> DisplayLink::create(Callback target) {
    return Ref<DisplayLink>::adopt(new DisplayLink(std::move(target)));
}

DisplayLink::~DisplayLink() {
    if (timer_) timer_->invalidate();
}

void DisplayLink::addToRunLoop(RunLoop& loop) {
    if (!valid_ || loop_) return;
    loop_ = &loop;
    schedule();
}

void DisplayLink::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    target_ = nullptr;
}

void DisplayLink::setFrameInterval(int interval) {
    if (interval < 1 || interval == frameInterval_) return;
    frameInterval_ = interval;
    if (loop_ && valid_) schedule();
}

void DisplayLink::setPaused(bool paused) { paused_ = paused; }

void DisplayLink::schedule() {
    if (timer_) timer_->invalidate();
    // Refreshes are counted in whole sixtieths of the loop's clock and each date is computed afresh
    // from its count, so no rounding accumulates over a long run. The first call comes at the next
    // refresh strictly after now.
    nextRefresh_ = static_cast<int64_t>(std::floor(loop_->now() * kRefreshRate + 1e-9)) + 1;
    // The timer holds a strong reference so the loop keeps the link alive until invalidate().
    Ref<DisplayLink> self(this);
    timer_ = loop_->scheduleTimer(frameInterval_ / kRefreshRate, true, [self](Timer& t) { self->fire(t); });
    timer_->setFireDate(static_cast<double>(nextRefresh_) / kRefreshRate);
}

void DisplayLink::fire(Timer& timer) {
    timestamp_ = static_cast<double>(nextRefresh_) / kRefreshRate;
    // Refreshes missed while the loop was busy are skipped, as a display does.
    const double now = loop_->now();
    do {
        nextRefresh_ += frameInterval_;
    } while (static_cast<double>(nextRefresh_) / kRefreshRate <= now);
    timer.setFireDate(static_cast<double>(nextRefresh_) / kRefreshRate);
    if (paused_ || !valid_) return;
    Ref<DisplayLink> keep(this);
    Callback target = target_;  // the target may invalidate the link
    if (target) target(*this);
}

}  // namespace gw
