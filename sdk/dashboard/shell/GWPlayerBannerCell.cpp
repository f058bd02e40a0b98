/*
 * Rebuilds the banner's subviews from scratch whenever a resource arrives, then places them in
 * layoutSubviews. onResourceChanged decides which views exist, and the layout reads that choice
 * back from the members, where a null label means that part is not shown. Widths are worked out
 * from both ends: the points claim the right edge, the picture's frame sets where text starts on
 * the left, and the name and game share what lies between. The frame view sits outside the cell,
 * in the grandparent, so it does not go away with the cell's own subviews and removeFrame has to
 * take it out.
 */
#include "sdk/dashboard/shell/GWPlayerBannerCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWProfilePicture.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

namespace {

// A negative `leftCap` means the picture is used unstretched. The view takes the picture's size,
// which layoutSubviews relies on for the frame; a picture that fails to load gives an empty view,
// not null.
Ref<ImageView> imageViewOf(const char* name, int leftCap = -1, int topCap = -1) {
    Ref<Picture> picture = GWImageLoader::loadImage(name);
    if (picture && leftCap >= 0) picture = picture->stretchable(leftCap, topCap);
    auto view = make<ImageView>(picture ? Rect(0, 0, picture->size().width, picture->size().height) : Rect());
    view->setImage(picture);
    view->setUserInteractionEnabled(false);
    return view;
}

Ref<Label> bannerLabel(const Font& font, Color colour, bool shadow) {
    auto label = make<Label>();
    label->setBackgroundColor(Color::clear());
    label->setTextColor(colour);
    label->setFont(font);
    if (shadow) {
        label->setShadowColor(Color::black());
        label->setShadowOffset(Point{0, -1});
    }
    return label;
}

// Rounded up to whole points, so a text 41.2 wide gets 42 and is not cut for a fraction.
Size textSize(Label* label) {
    const Font& font = label->font();
    return Size{std::ceil(font.widthOf(label->text())), std::ceil(font.lineHeight())};
}

}  // namespace

GWPlayerBannerCell::GWPlayerBannerCell() { initGWTableCellHelper("PlayerBanner"); }

// The grandparent holds the frame view too, so without this it would stay on screen after the cell
// is gone.
GWPlayerBannerCell::~GWPlayerBannerCell() { removeFrame(); }

GWUser* GWPlayerBannerCell::user() const { return dynamic_cast<GWUser*>(mUser.get()); }

void GWPlayerBannerCell::onResourceChanged(Object* resource) {
    // Takes the front subview until none is left, as the list shrinks with each removal.
    View* content = contentView();
    while (!content->subviews().empty()) content->subviews().front()->removeFromSuperview();
    // Null members tell layoutSubviews what to leave out. mBgView is not reset, since both paths
    // below replace it.
    mSeparatorView.reset();
    mWeavePtsView.reset();
    mProfileView.reset();
    mWeavePtsLabel.reset();
    mPlayerNameLabel.reset();
    mOnlineStatusLabel.reset();
    mNowPlayingLabel.reset();
    mUser = Ref<Object>(resource);
    GWUser* player = user();
    // Null and an object that is not a GWUser both end here, because user() casts what was stored.
    if (!player) {
        mBgView = imageViewOf("GWNowPlayingBannerOffline.png");
        content->addSubview(mBgView);
        // Needed here because layoutSubviews returns before its own removeFrame when there is no
        // points label.
        removeFrame();
        setNeedsLayout();
        return;
    }
    const bool large = GWDashboardHost::current().isLargeScreen();
    // The caps keep 10 points at the left and 21 at the top unstretched when the layout scales the
    // picture to the cell.
    mBgView = imageViewOf("GWPlayerBanner.png", 10, 21);
    content->addSubview(mBgView);
    mWeavePtsView = imageViewOf("GWWeavePointsWhite.png");
    content->addSubview(mWeavePtsView);
    mSeparatorView = imageViewOf("GWPlayerWeavePts.png", 0, 1);
    content->addSubview(mSeparatorView);
    mProfileView = make<GWImageView>();
    useProfilePictureFromUser(mProfileView.get(), player);
    mProfileView->addTarget(this, [this](Control&) { profilePictureTouched(); }, TouchUpInside);
    content->addSubview(mProfileView);

    mWeavePtsLabel = bannerLabel(Font::boldSystem(large ? 12 : 10), Color::white(1), false);
    // A 32-bit number needs at most 10 digits and the closing null, 11 of the 16 bytes.
    char points[16];
    std::snprintf(points, sizeof points, "%u", player->gamerScore());
    mWeavePtsLabel->setText(points);
    content->addSubview(mWeavePtsLabel);
    mPlayerNameLabel = bannerLabel(Font::boldSystem(large ? 17 : 15), Color::white(1), true);
    // Shrinks (to 11 points) before it is cut at the points; see layoutSubviews.
    mPlayerNameLabel->setAdjustsFontSizeToFitWidth(true);
    mPlayerNameLabel->setMinimumFontSize(11);
    mPlayerNameLabel->setText(player->name());
    content->addSubview(mPlayerNameLabel);
    // The shipped bold oblique face stands in for Helvetica-BoldOblique, which the system lacks.
    mNowPlayingLabel = bannerLabel(Font("DejaVuSans-BoldOblique", Font::Weight::Regular, large ? 14 : 12), Color::white(0.8), true);
    const std::string& game = player->lastPlayedGameName();
    if (player->isLocalUser()) {
        mNowPlayingLabel->setText("Playing " + game);
    } else if (player->online()) {
        // Lower case, as it reads on from the "ONLINE" label placed before it.
        mNowPlayingLabel->setText("playing " + game);
        mOnlineStatusLabel = bannerLabel(Font::boldSystem(large ? 14 : 12), Color::rgb(90 / 255.0, 180 / 255.0, 90 / 255.0), true);
        mOnlineStatusLabel->setText("ONLINE");
        content->addSubview(mOnlineStatusLabel);
    } else {
        mNowPlayingLabel->setText("Last played " + game);
    }
    content->addSubview(mNowPlayingLabel);
    setNeedsLayout();
    // Lays out at once, so the frame is in place on return if the cell already has a grandparent.
    layoutIfNeeded();
}

void GWPlayerBannerCell::layoutSubviews() {
    GWBannerCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    const bool large = GWDashboardHost::current().isLargeScreen();
    if (mBgView) {
        mBgView->setFrame(Rect(0, 0, w, h));
        mBgView->setContentMode(ContentMode::ScaleToFill);
    }
    // No points label means the offline banner, which has just a background. The labels and views
    // used without a test below are made together with this one.
    if (!mWeavePtsLabel) return;
    // Everything at the right is measured from this width. On a phone with w = 320 and a number 27
    // wide it is 42: the number starts at 278, its icon strip at 259, the separator at 250, and
    // the texts end at 244.
    const double pointsWidth = textSize(mWeavePtsLabel.get()).width + 15;
    mWeavePtsLabel->setContentMode(ContentMode::Left);
    mWeavePtsLabel->setFrame(Rect(w - pointsWidth, 0, pointsWidth, h));

    const double side = large ? 50 : 36, inset = large ? 6 : 3;
    mProfileView->setContentMode(ContentMode::Center);
    mProfileView->shouldScaleImageToFillRect = true;
    mProfileView->setUnframed(true);
    mProfileView->setFrame(Rect(inset, inset, side, side));

    // The frame lies over the strip's edge: it goes in the grandparent, centred on the picture.
    removeFrame();
    // The right edge of the frame, from which the texts start; it stays 0 without a grandparent.
    double x0 = 0;
    View* grandparent = superview() ? superview()->superview() : nullptr;
    if (grandparent) {
        mFrameView = imageViewOf(large ? "GWPlayerFrameIPad.png" : "GWPlayerFrame.png");
        // The frame lives in another view's coordinates, so the centre is converted. The picture
        // must have its own frame set by now.
        Point centre = mProfileView->convertPointTo(
            Point{mProfileView->bounds().width() / 2, mProfileView->bounds().height() / 2}, grandparent);
        Rect f = mFrameView->frame();
        // Whole points keep the image sharp: centre 21 and width 45 give -1.5, rounded to -2.
        mFrameView->setFrame(Rect(std::round(centre.x - f.width() / 2), std::round(centre.y - f.height() / 2), f.width(), f.height()));
        grandparent->addSubview(mFrameView);
        x0 = mFrameView->frame().maxX();
    }
    if (mOnlineStatusLabel) {
        // Centres the 14-point label in the part of the cell below 18 points (20 on a large
        // screen). With h = 50 on a phone, y is 18 + 18 / 2 = 27.
        double y = large ? 20 + (h - 20 - 14) / 2 : 18 + (h - 18 - 14) / 2;
        mOnlineStatusLabel->setFrame(Rect(x0 + 8, y, 55, 14));
    }
    // The name and the game end before the separator of the points: a long one shrinks, then is cut.
    // At their text size alone a long name or game ran under the points and the two were unreadable.
    const double textEnd = w - (pointsWidth + (large ? 38 : 28)) - 6;
    Size name = textSize(mPlayerNameLabel.get());
    mPlayerNameLabel->setContentMode(ContentMode::Center);
    // The name's bottom edge is at h / 2 + 4 on a phone and h / 2 - 3 on a large screen. With x0 =
    // 45 and textEnd = 244 a name 230 wide gets 190; the outer max keeps a narrow cell from giving
    // a negative width.
    mPlayerNameLabel->setFrame(Rect(x0 + 9, h / 2 - name.height + (large ? -3 : 4), std::max(0.0, std::min(name.width, textEnd - x0 - 9)), name.height));
    Size playing = textSize(mNowPlayingLabel.get());
    // After "ONLINE" the text starts at x0 + 8 + 55 + 4 = x0 + 67, otherwise in line with the
    // name.
    double px = mOnlineStatusLabel ? mOnlineStatusLabel->frame().maxX() + 9 - 5 : (mFrameView ? x0 + 9 : 9);
    mNowPlayingLabel->setContentMode(ContentMode::Center);
    mNowPlayingLabel->setFrame(Rect(px, h / 2 + (large ? -2 : 2), std::max(0.0, std::min(playing.width, textEnd - px)), playing.height));
    if (mSeparatorView) {
        double width = mSeparatorView->image() ? mSeparatorView->image()->size().width : 2;
        mSeparatorView->setFrame(Rect(w - (pointsWidth + (large ? 38 : 28)), 0, width, h));
        mSeparatorView->setContentMode(ContentMode::ScaleToFill);
    }
    if (mWeavePtsView) {
        // The icon at the left end of the strip that runs under the points to the right edge.
        mWeavePtsView->setContentMode(ContentMode::Left);
        mWeavePtsView->setFrame(Rect(w - (pointsWidth + 19), 0, pointsWidth + 19, h));
    }
    // The icon's view spans the number's area as well, so the number has to lie above it.
    contentView()->bringSubviewToFront(mWeavePtsLabel.get());
}

void GWPlayerBannerCell::willMoveToSuperview(View* newSuperview) {
    // A null superview means the cell is being removed, and the frame in the grandparent would
    // stay behind.
    if (!newSuperview) removeFrame();
    GWBannerCell::willMoveToSuperview(newSuperview);
}

// Does nothing when there is no frame, so callers need no test.
void GWPlayerBannerCell::removeFrame() {
    if (mFrameView) mFrameView->removeFromSuperview();
    mFrameView.reset();
}

void GWPlayerBannerCell::profilePictureTouched() {
    GWBannerProvider* provider = bannerProvider();
    if (!provider) return;
    if (!provider->bannerProfilePictureTouched()) provider->onBannerClicked();
}

}  // namespace gw
