/*
 * Builds the whole strip in the constructor: a stretching background, then the label, then the
 * arrow, added in that order so the later ones lie on top. Text and arrow are measured as one
 * group and centred in the width, and nothing is laid out again here when the text changes later.
 */
#include "sdk/core/banners/GWDashboardNotificationView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWNotificationView.h"

namespace gw {

Ref<GWDashboardNotificationView> GWDashboardNotificationView::notificationWithText(const std::string& text) {
    return make<GWDashboardNotificationView>(text);
}

GWDashboardNotificationView::GWDashboardNotificationView(const std::string& text) {
    const Size screen = GWCoreHost::current().screenSize();
    // The width in landscape is taken from the screen's height, so a 320 by 480 screen gives a
    // strip 480 wide.
    const double w = GWCoreHost::current().isInLandscapeMode() ? screen.height : screen.width;
    setFrame(Rect(0, 0, w, kHeight));
    setOpaque(false);
    setBackgroundColor(Color::clear());

    auto background = make<ImageView>(Rect(0, 0, w, kHeight));
    background->setImage(GWImageLoader::loadImage(GWBannerImages::kDashboardStripBackground));
    background->setAutoresizingMask(FlexibleWidth);
    addSubview(background);

    Ref<Picture> arrowPicture = GWImageLoader::loadImage(GWBannerImages::kDisclosureArrow);
    // A missing arrow picture counts as zero by zero, so the arithmetic below still works.
    const Size arrowSize = arrowPicture ? arrowPicture->size() : Size{0, 0};
    const Font font = Font::boldSystem(11);
    const std::string shown = GWNotificationView::clampedText(text);
    // With w 320, text 100 wide and an arrow 8 wide, t is 100, e is 110 and x is 105. The text
    // ends at 205 and the arrow starts at 105 + 110 - 8 = 207, two points later. Text of 400 is
    // limited to t = e = 320, so x is 0 and the arrow sits at the right edge, at 312.
    const double t = std::min(w, font.widthOf(shown));
    const double e = std::min(w, t + arrowSize.width + 2);
    const double x = std::floor((w - e) / 2);

    mLabel = make<Label>(Rect(x, 2, w, kHeight));
    mLabel->setFont(font);
    mLabel->setText(shown);
    mLabel->setTextColor(Color::white(157.0 / 255));
    mLabel->setShadowColor(Color::white(43.0 / 255));
    mLabel->setShadowOffset({1, 0});
    mLabel->setBackgroundColor(Color::clear());
    mLabel->setOpaque(false);
    mLabel->setNumberOfLines(1);
    mLabel->setAutoresizingMask(FlexibleWidth);
    addSubview(mLabel);

    // The arrow's vertical centre is 10.5 + 2 = 12.5, the same as that of the label, which is 21
    // high and starts at 2.
    mArrow = make<ImageView>(Rect(x + e - arrowSize.width, 10.5 - arrowSize.height / 2 + 2, arrowSize.width,
                                  arrowSize.height));
    mArrow->setImage(arrowPicture);
    mArrow->setContentMode(ContentMode::Center);
    addSubview(mArrow);

    setAutoresizesSubviews(true);
    setAutoresizingMask(FlexibleTopMargin);
}

}  // namespace gw
