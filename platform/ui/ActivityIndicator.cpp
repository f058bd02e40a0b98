/*
 * Shows a wheel of twelve spokes whose brightest one is worked out from the time since the start,
 * so no frame counter is kept. Starting and stopping only change the flag, the start time and the
 * hidden state; drawing asks phase() which spoke leads and shades the others from it.
 */
#include "platform/ui/ActivityIndicator.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    sizeToFit();
    setHidden(true);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    // Read before the resize and put back after it, so the wheel stays centred on one point when
    // its size changes.
    Point c = center();
    sizeToFit();
    setCenter(c);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicator::startAnimating() {
    // Starting again while running keeps the old time, so the wheel does not jump.
    if (!animating_) start_ = RunLoop::main().now();
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (on && !animating_) setHidden(true);
}

int ActivityIndicator::phase() const {
    if (!animating_) return 0;
    double t = RunLoop::main().now() - start_;
    // At 1.5 seconds, 18 steps have passed and 18 % 12 gives spoke 6.
    return int(static_cast<long long>(std::floor(t * 12)) % 12);
}

void ActivityIndicator::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    Color base = style_ == ActivityIndicatorStyle::Gray ? Color::white(0.5) : Color::white(1);
    double lw = r * 0.22;
    int lead = phase();
    for (int i = 0; i < 12; ++i) {
        double angle = -M_PI / 2 + i * M_PI / 6;
        // Spokes fade behind the brightest one.
        int behind = (lead - i + 12) % 12;
        ctx.setStrokeColor(base.withAlpha(1.0 - behind * 0.07));
        ctx.setLineWidth(lw);
        ctx.beginPath();
        ctx.moveTo(b.midX() + std::cos(angle) * r * 0.45, b.midY() + std::sin(angle) * r * 0.45);
        ctx.lineTo(b.midX() + std::cos(angle) * (r - lw / 2), b.midY() + std::sin(angle) * (r - lw / 2));
        ctx.strokePath();
    }
}

}  // namespace gw
