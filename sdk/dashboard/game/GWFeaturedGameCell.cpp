/*
 * Runs the banner as two stacked image views, a static background with the cross-faded one above
 * it, and drives the upper one by a chain of one-shot timers. A downloaded page fills the list of
 * links and, if the banner is shown, starts the chain; each step shows a link's image, arms the
 * timer for that link and makes it the cell's resource. Hiding the banner stores the time left,
 * and showing it resumes from there. initGWTableCellHelper has to run first, since the
 * notification handler and the fading step use the image views unchecked.
 */
#include "sdk/dashboard/game/GWFeaturedGameCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/services/social/GWGameDiscoveryService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

// The observers and the timer callback capture a bare pointer to the cell, so both must be gone
// before it is.
GWFeaturedGameCell::~GWFeaturedGameCell() {
    NotificationCenter::defaultCenter().removeOwner(this);
    if (mCyclingTimer) mCyclingTimer->invalidate();
}

// A large screen wins over landscape. A small screen in landscape and offline gives
// "GWNowPlayingBannerLandscapeOffline.png"; upright and online, plain "GWNowPlayingBanner.png".
std::string GWFeaturedGameCell::backgroundImageName(bool online) {
    const std::string screen = GWDashboardHost::current().isLargeScreen()       ? "IPad"
                               : GWDashboardHost::current().isInLandscapeMode() ? "Landscape"
                                                                                : "";
    return "GWNowPlayingBanner" + screen + (online ? "" : "Offline") + ".png";
}

void GWFeaturedGameCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWGameDiscoveryImageHyperlinkCell::initGWTableCellHelper(reuseIdentifier);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(GWNSNotificationUserOnline, nullptr, [this](const Notification&) { changeBanner(true); }, this);
    center.addObserver(GWNSNotificationUserOffline, nullptr, [this](const Notification&) { changeBanner(false); }, this);
    const double height = GWDashboardHost::current().isLargeScreen() ? 62 : 42;
    setFrame(Rect(0, 0, 320, height));
    const unsigned resizing = FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin;
    mBgImageView = make<ImageView>(Rect(0, 0, 320, height));
    mBgImageView->setUserInteractionEnabled(false);
    mBgImageView->setAutoresizingMask(resizing);
    mBgImageView->setContentMode(ContentMode::Center);
    mBgImageView->setBackgroundColor(Color::clear());
    mBgImageView->setImage(GWImageLoader::loadImage(backgroundImageName(Gameweave::isOnline())));
    addSubview(mBgImageView);
    contentView()->setContentMode(ContentMode::ScaleToFill);
    contentView()->setAutoresizesSubviews(true);
    // An image view already in place is taken out first, or it would stay in the cell beside its
    // replacement.
    if (mImageView) mImageView->removeFromSuperview();
    mImageView = make<GWImageView>(Rect(0, 0, 320, height));
    mImageView->setUnframed(true);
    mImageView->setUseSharpCorners(true);
    mImageView->setUserInteractionEnabled(false);
    mImageView->setContentMode(ContentMode::ScaleToFill);
    mImageView->setAutoresizingMask(resizing);
    mImageView->crossFadeDuration = 1.0;
    mImageView->setBackgroundColor(Color::clear());
    mImageView->setDefaultImage(mBgImageView->image() ? Ref<Picture>(mBgImageView->image()) : nullptr);
    addSubview(mImageView);
    if (Gameweave::isOnline())
        GWGameDiscoveryService::getNowPlayingFeaturedPlacement(GWDelegate(this, &GWFeaturedGameCell::onFeaturedGamesDownloaded),
                                                               GWDelegate(this, &GWFeaturedGameCell::onFeaturedGamesFailed));
}

void GWFeaturedGameCell::changeBanner(bool online) { mBgImageView->setImage(GWImageLoader::loadImage(backgroundImageName(online))); }

void GWFeaturedGameCell::onFeaturedGamesDownloaded(GWPaginatedSeries& page) {
    mImageHyperlinks = page.objectsOf<GWGameDiscoveryImageHyperlink>();
    // The first advance wraps to the first image.
    mCurrentHyperlinkIndex = mImageHyperlinks.size();
    // A banner not yet shown leaves the start to viewDidAppear. No time has been stored by then,
    // so it schedules with 0 seconds and the first image comes at once.
    if (mViewIsAppeared) fadeToNextFeaturedGame();
    mHasDownloadedLinks = true;
}

void GWFeaturedGameCell::fadeToNextFeaturedGame() {
    if (mImageHyperlinks.empty()) return;
    // With three links the index starts at 3, steps to 4 and wraps to 0; later it runs 1, 2 and
    // back to 0. A single link wraps to itself.
    if (++mCurrentHyperlinkIndex >= mImageHyperlinks.size()) mCurrentHyperlinkIndex = 0;
    Ref<GWGameDiscoveryImageHyperlink> link = mImageHyperlinks[mCurrentHyperlinkIndex];
    mImageView->setImageUrl(link->imageUrl(), true);
    scheduleNextHyperlinkTransitionIn(link->secondsToDisplay());
    changeResource(link);
}

void GWFeaturedGameCell::scheduleNextHyperlinkTransitionIn(double seconds) {
    // The pending timer is dropped first, so that two chains never run side by side.
    if (mCyclingTimer) mCyclingTimer->invalidate();
    // The timer does not keep the cell: the cell stops it when it goes.
    mCyclingTimer = RunLoop::main().scheduleTimer(seconds, false, [this](Timer&) { fadeToNextFeaturedGame(); });
}

void GWFeaturedGameCell::viewDidAppear() {
    mViewIsAppeared = true;
    if (mHasDownloadedLinks) scheduleNextHyperlinkTransitionIn(mInProgressTransitionRemainingSeconds);
}

void GWFeaturedGameCell::stopCycling() {
    if (!mCyclingTimer) return;
    // A timer due at 105.0 and stopped at 102.5 leaves 2.5 seconds; one already overdue leaves 0,
    // not a negative delay.
    mInProgressTransitionRemainingSeconds = std::max(0.0, mCyclingTimer->fireDate() - RunLoop::main().now());
    mCyclingTimer->invalidate();
    mCyclingTimer.reset();
}

void GWFeaturedGameCell::viewDidDisappear() {
    stopCycling();
    mViewIsAppeared = false;
}

}  // namespace gw
