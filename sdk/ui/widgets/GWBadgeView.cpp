/*
 * Draws a count on a pill made of two caps, a stretched centre and a label, and resizes the pill
 * to fit the text. Only the badge's own frame is computed after construction: the parts follow
 * through their autoresizing masks, so the label's margins stay constant and its width tells how
 * much room the text has. Both setValueText and setFrame end in applyFrame, which enforces the
 * minimum size.
 */
#include "sdk/ui/widgets/GWBadgeView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sdk/core/GWImageLoader.h"

namespace gw {

Ref<GWBadgeView> GWBadgeView::redBadge() {
    return make<GWBadgeView>("GWBadgeLeftRed.png", "GWBadgeRightRed.png", "GWBadgeCenterRed.png");
}

Ref<GWBadgeView> GWBadgeView::greenBadge() {
    return make<GWBadgeView>("GWBadgeLeftGreen.png", "GWBadgeRightGreen.png", "GWBadgeCenterGreen.png");
}

GWBadgeView::GWBadgeView(const std::string& leftImage, const std::string& rightImage, const std::string& centerImage) {
    // mValueLabel is still null, so this goes straight to applyFrame, which raises the empty frame
    // to 29 × 29. The parts below are laid out against those bounds, not against a zero size.
    setFrame(Rect());
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
    Ref<Picture> left = GWImageLoader::loadImage(leftImage);
    Ref<Picture> right = GWImageLoader::loadImage(rightImage);
    Ref<Picture> center = GWImageLoader::loadImage(centerImage);
    Size ls = left ? left->size() : Size{}, rs = right ? right->size() : Size{}, cs = center ? center->size() : Size{};
    double w = bounds().width(), h = bounds().height();
    // The centre image's height sets the line for all three parts: 24 high in a badge of 29 gives
    // floor(2.5) = 2.
    double y = std::floor((h - cs.height) / 2);
    mLeftCap = make<ImageView>(Rect(0, y, ls.width, ls.height));
    mLeftCap->setImage(left);
    mLeftCap->setAutoresizingMask(FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    mRightCap = make<ImageView>(Rect(w - rs.width, y, rs.width, rs.height));
    mRightCap->setImage(right);
    mRightCap->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin | FlexibleBottomMargin);
    mCenter = make<ImageView>(Rect(ls.width, y, w - ls.width - rs.width, cs.height));
    mCenter->setImage(center);
    mCenter->setContentMode(ContentMode::ScaleToFill);
    mCenter->setAutoresizingMask(FlexibleWidth | FlexibleHeight | FlexibleTopMargin | FlexibleBottomMargin);
    // The label reaches a quarter of the left cap's width into each side. With a cap 12 wide, x is
    // 9 and the label is 29 - 18 = 11 wide.
    const double x = std::floor(0.75 * ls.width);
    mValueLabel = make<Label>(Rect(x, -1, w - 2 * x, cs.height));
    mValueLabel->setFont(Font::boldSystem(14));
    mValueLabel->setText("0");
    mValueLabel->setTextAlignment(TextAlignment::Center);
    mValueLabel->setTextColor(Color::white(1));
    mValueLabel->setBackgroundColor(Color::clear());
    mValueLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(mLeftCap);
    addSubview(mRightCap);
    addSubview(mCenter);
    addSubview(mValueLabel);
    // Matches the initial text "0"; setValueText keeps the two in step from here on.
    setHidden(true);
}

void GWBadgeView::setValue(int value) { setValueText(std::to_string(value)); }

// Text that does not start with a number reads as 0, and "12+" reads as 12.
int GWBadgeView::value() const { return std::atoi(mValueLabel->text().c_str()); }

void GWBadgeView::setValueText(const std::string& text) {
    // The badge grows (or shrinks) by what the text needs beyond the label's width, about its centre;
    // the caps, centre and label follow through their autoresizing.
    const double d = mValueLabel->font().widthOf(text) - mValueLabel->frame().width();
    Rect f = frame();
    // With x 100, width 29, a label 11 wide and text 20 wide, d is 9: x becomes 95 and the width
    // 38, and the label grows to 20. This calls applyFrame because setFrame would measure the old
    // text, which the label still holds.
    applyFrame(Rect(f.x() - std::ceil(d / 2), f.y(), f.width() + d, f.height()));
    mValueLabel->setText(text);
    setHidden(text == "0");
}

void GWBadgeView::applyFrame(const Rect& frame) {
    Size m = minimumSize();
    // The origin is kept, so raising a small frame extends it to the right and downwards.
    View::setFrame(Rect(frame.x(), frame.y(), std::max(frame.width(), m.width), std::max(frame.height(), m.height)));
}

void GWBadgeView::setFrame(const Rect& frame) {
    // The label is null only while the constructor runs. A hidden badge needs no room for its
    // text.
    if (!mValueLabel || isHidden()) return applyFrame(frame);
    // A frame too narrow for the count shown grows about its centre: pages place their badges with a
    // frame of their own after setting the count (My Weave's buttons), which cut "12" or "1001" short.
    const double width = std::max(frame.width(), minimumSize().width);
    // The label will change by as much as the badge does, so its coming width is its present one
    // plus the difference. With bounds 38, label and text 20 and a new width of 29, the label
    // would get 11; extra is 9, and the badge is widened back to 38.
    const double extra = mValueLabel->font().widthOf(mValueLabel->text()) - (mValueLabel->frame().width() + width - bounds().width());
    if (extra <= 0) return applyFrame(frame);
    applyFrame(Rect(frame.x() - std::ceil(extra / 2), frame.y(), width + extra, frame.height()));
}

}  // namespace gw
