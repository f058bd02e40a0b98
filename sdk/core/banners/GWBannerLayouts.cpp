/*
 * Builds the banner views in code, by name. Each builder makes its banner class, has buildBase add
 * the common parts to an inner view, adds its own parts to that same view and binds them by name,
 * which is how the banner class later finds them. Frames are laid out for a 320 by 40 banner, and
 * the autoresizing masks adapt them to other widths.
 */
#include "sdk/core/banners/GWBannerLayouts.h"

#include "platform/ui/Font.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWServerNotificationView.h"

namespace gw {
namespace {

// The frames below are worked out from this design width, so changing it shifts the right-hand
// parts and resizes the text columns.
constexpr double kWidth = 320;
constexpr double kHeight = 40;

Ref<Label> textLabel(const Rect& frame, const Font& font, Color colour, unsigned autoresizing) {
    auto label = make<Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setShadowColor(Color::white(0, 0.6));
    label->setShadowOffset({0, 1});
    // A clear, non-opaque label lets the background picture show through around the letters.
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    label->setNumberOfLines(1);
    label->setLineBreakMode(LineBreak::TruncateTail);
    label->setAutoresizingMask(autoresizing);
    return label;
}

Ref<GWNotificationImageView> picture(const Rect& frame, unsigned autoresizing) {
    auto view = make<GWNotificationImageView>(frame);
    view->setAutoresizingMask(autoresizing);
    return view;
}

// The parts every banner has; `withPicture` adds the picture on the left. Answers the inner view.
template <typename Banner>
Ref<View> buildBase(Banner& banner, bool withPicture, const Rect& noticeFrame) {
    banner.setFrame(Rect(0, 0, kWidth, kHeight));
    banner.setAutoresizesSubviews(true);
    auto inner = make<View>(Rect(0, 0, kWidth, kHeight));
    inner->setOpaque(false);
    inner->setBackgroundColor(Color::clear());
    // The inner view follows the banner's width and passes the change on. At 480 wide, the plain
    // banner's notice grows from 234 to 394 and the status picture moves from x 286 to 446, still
    // 10 points from the right edge.
    inner->setAutoresizingMask(FlexibleWidth);
    auto background = picture(Rect(0, 0, kWidth, kHeight), FlexibleWidth);
    background->setShouldScaleImageToFillRect(true);
    // Added first, so that it lies behind the parts that follow.
    inner->addSubview(background);
    Ref<GWNotificationImageView> image;
    if (withPicture) {
        image = picture(Rect(8, 4, 32, 32), AutoresizingNone);
        inner->addSubview(image);
    }
    auto notice = textLabel(noticeFrame, Font::boldSystem(13), Color::white(1), FlexibleWidth);
    inner->addSubview(notice);
    auto status = picture(Rect(kWidth - 34, 8, 24, 24), FlexibleLeftMargin);
    inner->addSubview(status);
    banner.addSubview(inner);
    // The names must be ones the banner's bindPart knows. Parts sit inside the inner view, not
    // beside it, so they go along when that view is moved.
    banner.bindPart("viewToMove", inner.get());
    banner.bindPart("notice", notice.get());
    banner.bindPart("statusIndicator", status.get());
    banner.bindPart("backgroundImage", background.get());
    if (image) banner.bindPart("notificationImage", image.get());
    return inner;
}

Ref<View> plainBanner() {
    auto banner = make<GWNotificationView>();
    // The notice runs from x 46 to 280, which leaves 6 points before the status picture at 286.
    buildBase(*banner, true, Rect(46, 0, kWidth - 46 - 40, kHeight));
    // Must follow buildBase, which creates and binds the notice; textLabel had limited it to one
    // line.
    banner->notice()->setNumberOfLines(2);
    return banner;
}

Ref<View> serverBanner() {
    auto banner = make<GWServerNotificationView>();
    // No common picture is asked for, because this banner binds its own "icon" in the same place,
    // 8 points from the left.
    Ref<View> inner = buildBase(*banner, false, Rect(46, 0, kWidth - 46 - 100, kHeight));
    auto icon = picture(Rect(8, 4, 32, 32), AutoresizingNone);
    inner->addSubview(icon);
    // The two-line labels share the notice's column, x 46 to 220, one above the other, as an
    // alternative to the single notice.
    auto top = textLabel(Rect(46, 3, kWidth - 46 - 100, 18), Font::boldSystem(13), Color::white(1), FlexibleWidth);
    auto bottom = textLabel(Rect(46, 20, kWidth - 46 - 100, 16), Font::system(11), Color::white(0.8), FlexibleWidth);
    auto number = textLabel(Rect(kWidth - 92, 0, 52, kHeight), Font::boldSystem(14), Color::white(1),
                            FlexibleLeftMargin);
    // Right alignment keeps the last digit at x 280, next to the status picture, however long the
    // number is.
    number->setTextAlignment(TextAlignment::Right);
    auto weave = make<ImageView>(Rect(kWidth - 110, 13, 14, 14));
    weave->setImage(GWImageLoader::loadImage(GWBannerImages::kWeavePoints));
    weave->setContentMode(ContentMode::ScaleAspectFit);
    weave->setAutoresizingMask(FlexibleLeftMargin);
    // The casts give the braced list a single element type, which the loop needs to deduce it;
    // labels and image views differ.
    for (View* v : {static_cast<View*>(top.get()), static_cast<View*>(bottom.get()), static_cast<View*>(number.get()),
                    static_cast<View*>(weave.get())})
        inner->addSubview(v);
    banner->bindPart("icon", icon.get());
    banner->bindPart("twoLineTopLabel", top.get());
    banner->bindPart("twoLineBottomLabel", bottom.get());
    banner->bindPart("numberLabel", number.get());
    banner->bindPart("smallWeaveIconForNumber", weave.get());
    return banner;
}

Ref<View> achievementBanner() {
    auto banner = make<GWAchievementNotificationView>();
    // The notice is 184 wide and ends at x 230, exactly where the value label begins.
    Ref<View> inner = buildBase(*banner, true, Rect(46, 0, kWidth - 46 - 90, kHeight));
    auto value = textLabel(Rect(kWidth - 90, 0, 52, kHeight), Font::boldSystem(14), Color::white(1), FlexibleLeftMargin);
    value->setTextAlignment(TextAlignment::Right);
    inner->addSubview(value);
    banner->bindPart("achievementValueText", value.get());
    return banner;
}

Ref<View> challengeBanner() {
    auto banner = make<GWChallengeNotificationView>();
    // The notice is only 18 high here, starting at y 3, to leave room for the second line of text
    // at y 20. It ends at x 240, short of the profile picture at 246.
    Ref<View> inner = buildBase(*banner, false, Rect(46, 3, kWidth - 46 - 80, 18));
    auto icon = picture(Rect(8, 4, 32, 32), AutoresizingNone);
    auto profile = picture(Rect(kWidth - 74, 4, 32, 32), FlexibleLeftMargin);
    auto text = textLabel(Rect(46, 20, kWidth - 46 - 80, 16), Font::system(11), Color::white(0.85), FlexibleWidth);
    inner->addSubview(icon);
    inner->addSubview(profile);
    inner->addSubview(text);
    banner->bindPart("challengeIcon", icon.get());
    banner->bindPart("challengerProfileImage", profile.get());
    banner->bindPart("challengerText", text.get());
    return banner;
}

}  // namespace

// Compares with the names the banner classes themselves give, so a renamed class needs no change
// here. An unknown name gives null, which the caller has to check.
Ref<View> GWBannerLayouts::loadView(const std::string& name) {
    if (name == GWNotificationView::notificationViewName()) return plainBanner();
    if (name == GWServerNotificationView::notificationViewName()) return serverBanner();
    if (name == GWAchievementNotificationView::notificationViewName()) return achievementBanner();
    if (name == GWChallengeNotificationView::notificationViewName()) return challengeBanner();
    return nullptr;
}

}  // namespace gw
