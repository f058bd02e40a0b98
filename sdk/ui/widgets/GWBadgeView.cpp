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
    setFrame(Rect());
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
    Ref<Picture> left = GWImageLoader::loadImage(leftImage);
    Ref<Picture> right = GWImageLoader::loadImage(rightImage);
    Ref<Picture> center = GWImageLoader::loadImage(centerImage);
    Size ls = left ? left->size() : Size{}, rs = right ? right->size() : Size{}, cs = center ? center->size() : Size{};
    double w = bounds().width(), h = bounds().height();
    double y = std::floor((h - cs.height) / 2);
    mLeftCap = make<ImageView>(Rect(0, y, ls.width, ls.height));
    mLeftCap->setImage(left);
    mLeftCap->setAutoresizingMask(FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    mRightCap = make<ImageView>(Rect(w - rs.width, y, rs.width, rs.height));
    mRightCap->setImage(right);
    mRightCap->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin | FlexibleBottomMargin);
    // The centre reaches one point under each cap, so no seam shows where they meet.
    mCenter = make<ImageView>(Rect(ls.width - 1, y, w - ls.width - rs.width + 2, cs.height));
    mCenter->setImage(center);
    mCenter->setContentMode(ContentMode::ScaleToFill);
    mCenter->setAutoresizingMask(FlexibleWidth | FlexibleHeight | FlexibleTopMargin | FlexibleBottomMargin);
    // The number may reach a point into each cap's curve: one digit fits the smallest badge.
    mTextInset = std::floor(0.75 * ls.width) - 1;
    const double x = mTextInset;
    mValueLabel = make<Label>(Rect(x, -1, w - 2 * x, cs.height));
    mValueLabel->setFont(Font::boldSystem(14));
    mValueLabel->setText("0");
    mValueLabel->setTextAlignment(TextAlignment::Center);
    mValueLabel->setTextColor(Color::white(1));
    mValueLabel->setBackgroundColor(Color::clear());
    mValueLabel->setAutoresizingMask(FlexibleHeight);
    addSubview(mCenter);
    addSubview(mLeftCap);
    addSubview(mRightCap);
    addSubview(mValueLabel);
    setHidden(true);
}

void GWBadgeView::setValue(int value) { setValueText(std::to_string(value)); }

int GWBadgeView::value() const { return std::atoi(mValueLabel->text().c_str()); }

double GWBadgeView::widthFor(const std::string& text) const {
    // The text's own width, rounded up so that the label never truncates it, between the insets.
    return std::max(minimumSize().width, std::ceil(mValueLabel->font().widthOf(text)) + 2 * mTextInset);
}

void GWBadgeView::setValueText(const std::string& text) {
    mValueLabel->setText(text);
    Rect f = frame();
    double w = widthFor(text);
    setFrame(Rect(f.x() + std::floor((f.width() - w) / 2), f.y(), w, f.height()));
    setHidden(text == "0");
}

void GWBadgeView::setFrame(const Rect& frame) {
    Size m = minimumSize();
    double w = std::max(frame.width(), m.width), x = frame.x();
    // A frame too narrow for the number grows about its centre: the count is never cut.
    if (mValueLabel) {
        double needed = widthFor(mValueLabel->text());
        if (w < needed) {
            x -= std::ceil((needed - w) / 2);
            w = needed;
        }
    }
    View::setFrame(Rect(x, frame.y(), w, std::max(frame.height(), m.height)));
    if (mValueLabel) {
        Rect l = mValueLabel->frame();
        mValueLabel->setFrame(Rect(mTextInset, l.y(), w - 2 * mTextInset, l.height()));
    }
}

}  // namespace gw
