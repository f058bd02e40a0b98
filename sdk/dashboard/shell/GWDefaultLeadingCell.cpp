/*
 * Lays out a list's header row and resizes its text area as icons are shown or hidden. Enabling an
 * icon moves the near edge of the text area away from it, and disabling a right icon lets the area
 * grow back. The icons start hidden whether the constructor built them or a layout connected them,
 * so a page enables the ones it wants. populateRightIconsAsComparison builds on these calls to
 * show one or two player pictures.
 */
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWProfilePicture.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/widgets/GWColors.h"

namespace gw {

namespace {

constexpr double kIconGap = 10;

}  // namespace

GWDefaultLeadingCell::GWDefaultLeadingCell() {
    // Made by class: a 320 × 44 row, icons 32 points square at both ends.
    initGWTableCellHelper("DefaultLeading");
    setFrame(Rect(0, 0, 320, 44));
    View* content = contentView();
    mHeaderContainerView = make<View>(Rect(10, 0, 300, 44));
    mHeaderContainerView->setBackgroundColor(Color::clear());
    mHeaderLabel = make<Label>(mHeaderContainerView->bounds());
    mHeaderLabel->setBackgroundColor(Color::clear());
    mHeaderLabel->setFont(Font::boldSystem(16));
    mHeaderLabel->setTextColor(GWColors::darkGreen());
    mHeaderLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mHeaderContainerView->addSubview(mHeaderLabel);
    content->addSubview(mHeaderContainerView);
    mLeftIconView = make<GWImageView>(Rect(6, 6, 32, 32));
    // The right icons span 244 to 276 and 282 to 314, which leaves 6 points between them and 6 to
    // the row's edge at 320.
    mSecondFromRightIconView = make<GWImageView>(Rect(244, 6, 32, 32));
    mRightIconView = make<GWImageView>(Rect(282, 6, 32, 32));
    // In a wider table (landscape) the header widens and the right icons keep to the right edge, over
    // the columns of the rows below them.
    mHeaderContainerView->setAutoresizingMask(FlexibleWidth);
    mSecondFromRightIconView->setAutoresizingMask(FlexibleLeftMargin);
    mRightIconView->setAutoresizingMask(FlexibleLeftMargin);
    for (GWImageView* icon : {mLeftIconView.get(), mSecondFromRightIconView.get(), mRightIconView.get()}) {
        icon->setHidden(true);
        content->addSubview(icon);
    }
    mLeftIconView->addTarget(this, [this](Control&) { onClickedLeftIcon(); }, TouchUpInside);
}

bool GWDefaultLeadingCell::connectOutlet(const std::string& name, Object* object) {
    if (name == "headerLabel") return takeOutlet(mHeaderLabel, object);
    if (name == "headerContainerView") return takeOutlet(mHeaderContainerView, object);
    if (name == "leftIconView") return takeOutlet(mLeftIconView, object);
    if (name == "rightIconView") return takeOutlet(mRightIconView, object);
    if (name == "secondFromRightIconView") return takeOutlet(mSecondFromRightIconView, object);
    return false;
}

Control::Action GWDefaultLeadingCell::actionNamed(const std::string& name) {
    if (name == "onClickedLeftIcon") return [this](Control&) { onClickedLeftIcon(); };
    // The right icons' taps do nothing, yet their names still get a handler; an unknown name gets
    // an empty action.
    if (name == "onClickedRightIcon" || name == "onClickedSecondFromRightIcon") return [](Control&) {};
    return {};
}

void GWDefaultLeadingCell::awakeFromLayout() {
    for (GWImageView* icon : {mLeftIconView.get(), mSecondFromRightIconView.get(), mRightIconView.get()})
        if (icon) icon->setHidden(true);
}

void GWDefaultLeadingCell::enableLeftIconView() {
    if (!mLeftIconView || !mHeaderContainerView) return;
    mLeftIconView->setHidden(false);
    // With the built frames the icon ends at 38, so the text starts at 48. Its width drops from
    // 300 to 262, which keeps the right edge at 310. A second call changes nothing.
    double start = mLeftIconView->frame().maxX() + kIconGap;
    Rect f = mHeaderContainerView->frame();
    if (f.x() < start) mHeaderContainerView->setFrame(Rect(start, f.y(), f.width() - (start - f.x()), f.height()));
}

void GWDefaultLeadingCell::enableLeftIconViewWithImageUrl(const std::string& url, const std::string& defaultImage) {
    enableLeftIconView();
    if (!mLeftIconView) return;
    mLeftIconView->setDefaultImage(GWImageLoader::loadImage(defaultImage));
    mLeftIconView->setImageUrl(url);
}

void GWDefaultLeadingCell::enableRightAlignedView(View* icon) {
    if (!icon || !mHeaderContainerView) return;
    icon->setHidden(false);
    Rect f = mHeaderContainerView->frame();
    // Only ever narrows the text, so the right icons can be enabled in either order. The right
    // icon at 282 gives a limit of 272 and a width of 262; the second at 244 gives 234 and 224.
    double limit = icon->frame().x() - kIconGap;
    if (f.maxX() > limit) mHeaderContainerView->setFrame(Rect(f.x(), f.y(), limit - f.x(), f.height()));
}

void GWDefaultLeadingCell::disableRightAlignedView(View* icon) {
    if (!icon || !mHeaderContainerView) return;
    icon->setHidden(true);
    bool bothHidden = (!mRightIconView || mRightIconView->isHidden()) &&
                      (!mSecondFromRightIconView || mSecondFromRightIconView->isHidden());
    // With both icons hidden the text may reach the right icon's far edge, 314. Hiding just the
    // second lets it reach 276, short of the right icon at 282.
    View* reference = bothHidden ? mRightIconView.get() : mSecondFromRightIconView.get();
    if (!reference) return;
    Rect f = mHeaderContainerView->frame();
    // Only grows the text; an area already reaching that far is left as it is.
    if (reference->frame().maxX() > f.maxX()) {
        mHeaderContainerView->setFrame(Rect(f.x(), f.y(), reference->frame().maxX() - f.x(), f.height()));
    }
}

void GWDefaultLeadingCell::enableBothRightIconViews() {
    enableRightIconView();
    enableSecondFromRightIconView();
}

void GWDefaultLeadingCell::disableBothRightIconViews() {
    if (mRightIconView) mRightIconView->setHidden(true);
    if (mSecondFromRightIconView) mSecondFromRightIconView->setHidden(true);
    if (!mHeaderContainerView) return;
    Rect f = mHeaderContainerView->frame();
    // Gives the text the same margin on both sides: at x = 10 in a row 320 wide, the width is 320
    // - 2 × 10 = 300.
    mHeaderContainerView->setFrame(Rect(f.x(), f.y(), bounds().width() - 2 * f.x(), f.height()));
}

// Works from the stored details of the last login, so it needs no user object.
void GWDefaultLeadingCell::showLocalPlayerPicture(GWImageView* icon) {
    if (!icon) return;
    icon->useLocalPlayerProfilePictureDefault();
    icon->setUsePlazaOverlay(GameweaveUserOptions::lastLoggedInUserUsesPlazaProfilePicture());
    icon->setImageUrl(GameweaveUserOptions::lastLoggedInUserProfilePictureUrl());
}

void GWDefaultLeadingCell::populateRightIconsAsComparison(GWUser* user) {
    enableRightIconView();
    // No user, or the local player, means there is nobody to compare with. The second icon is
    // hidden explicitly, as an earlier call may have shown it.
    if (!user || user->isLocalUser()) {
        showLocalPlayerPicture(mRightIconView.get());
        disableSecondFromRightIconView();
        return;
    }
    enableSecondFromRightIconView();
    showLocalPlayerPicture(mSecondFromRightIconView.get());
    useProfilePictureFromUser(mRightIconView.get(), user);
}

void GWDefaultLeadingCell::onClickedLeftIcon() {
    // The callback is empty until the page sets one, and a tap then does nothing.
    if (mLeftIconCallback) mLeftIconCallback();
}

}  // namespace gw
