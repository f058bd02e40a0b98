/*
 * Loads, cross-fades and draws one picture, with its frame, badge and spinner as subviews.
 * setImageUrl tries the cache, then starts a request that ends in imageDownloaded or
 * imageDownloadFailed; both start a fade and tell the delegate. A fade advances on a repeating
 * timer and finishes in resetView, the one place that replaces mImage. A new image or URL drops
 * the previous download before anything else is shown.
 */
#include "sdk/ui/widgets/GWImageView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr double kFadeStep = 1.0 / 30.0;

}  // namespace

GWImageView::GWImageView(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    // The base constructor cannot reach this class's setFrame, so the first clip path is built
    // here.
    recreateBorderPath();
}

GWImageView::~GWImageView() {
    destroyHttpService();
    // The timer callbacks capture `this`, so none may fire once the view is gone.
    for (const Ref<Timer>& timer : mFadeTimers) timer->invalidate();
}

void GWImageView::awakeFromLayout() {
    shouldShowLoadingIndicator = true;
    crossFadeDuration = 0.25;
    shouldScaleImageToFillRect = true;
}

void GWImageView::setImage(const Ref<Picture>& image) {
    mImageUrl.clear();
    destroyHttpService();
    resetView(image ? image : mDefaultImage);
}

// Replaces whatever is showing, even a loaded picture, and ends a running fade. Callers therefore
// set the default before the URL, as useProfilePictureFromUser does.
void GWImageView::setDefaultImage(const Ref<Picture>& image) {
    mDefaultImage = image;
    resetView(image);
}

void GWImageView::show(const Ref<Picture>& image, bool crossFading) {
    if (crossFading) fadeToNewImage(image);
    else resetView(image);
}

void GWImageView::setImageUrl(const std::string& url, bool crossFading) {
    mImageUrl = url;
    GWImageCache* cache = GWImageCache::sharedInstance();
    Ref<Picture> cached = cache && !url.empty() ? cache->fetch(url) : nullptr;
    destroyHttpService();
    // On a cache miss `cached` is null, so without a cross-fade this blanks the old picture. It
    // has to come before the spinner is added, because resetView takes a spinner down.
    show(cached, crossFading);
    if (url.empty()) {
        if (mDefaultImage) show(mDefaultImage, crossFading);
        return;
    }
    if (cached) {
        mDelegate.invoke();
        return;
    }
    if (!mDefaultImage) showLoadingIndicator();
    else show(mDefaultImage, crossFading);

    GWDelegate success(this, &GWImageView::imageDownloaded);
    GWDelegate failure(this, &GWImageView::imageDownloadFailed);
    bool absolute = url.rfind("http", 0) == 0 || url.rfind("www", 0) == 0;
    mHttpService = absolute ? GWPointer<GWHttpService>(new GWHttpService("", false)) : GWDashboardHost::current().createHttpService();
    // Having no service counts as a failed download: the default image fades in and the delegate
    // is told before setImageUrl returns.
    if (!mHttpService) {
        imageDownloadFailed();
        return;
    }
    mHttpServiceObserver = new GWImageViewHttpServiceObserver(success, failure);
    mHttpService->startRequest(url, "GET", {}, mHttpServiceObserver.get());
}

void GWImageView::imageDownloaded(GWDownloadedData* data) {
    // Missing data and bytes that do not decode both end as a failure, so nothing undecodable
    // reaches the cache.
    Ref<Picture> picture = data ? Picture::decode(data->bytes) : nullptr;
    if (!picture) {
        imageDownloadFailed();
        return;
    }
    if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->store(picture, mImageUrl);
    fadeToNewImage(picture);
    mDelegate.invoke();
    releaseFinishedDownload();
}

void GWImageView::imageDownloadFailed() {
    fadeToNewImage(mDefaultImage);
    mDelegate.invoke();
    releaseFinishedDownload();
}

void GWImageView::releaseFinishedDownload() {
    // The service is still reporting this end: it goes on the next run-loop turn.
    GWPointer<GWHttpService> service = mHttpService;
    GWPointer<GWImageViewHttpServiceObserver> observer = mHttpServiceObserver;
    mHttpService = nullptr;
    mHttpServiceObserver = nullptr;
    // The captured copies hold both objects until this empty callback has run and is destroyed.
    // The members are already null, so isDownloading() turns false at once.
    if (service) RunLoop::main().performAfterDelay(0, [service, observer] {});
}

// For a load that is being abandoned, hence the cancel; one that has ended goes through
// releaseFinishedDownload instead.
void GWImageView::destroyHttpService() {
    if (mHttpService) mHttpService->cancelAllRequests();
    mHttpService = nullptr;
    mHttpServiceObserver = nullptr;
}

void GWImageView::fadeToNewImage(const Ref<Picture>& image) {
    mImageFadingIn = image;
    mFadingImageAlpha = 0;
    // A tick from an older timer stops that timer; the view stops them all when it goes.
    Ref<Timer> timer = RunLoop::main().scheduleTimer(kFadeStep, true, [this](Timer& t) { tickFading(&t); });
    // This makes any earlier timer stale. tickFading tells them apart by address, which works
    // because mFadeTimers keeps the older ones alive until they are forgotten.
    mFadingTimer = timer.get();
    mFadeTimers.push_back(timer);
    if (mUsePlazaOverlay) addPlazaOverlay();
}

void GWImageView::forgetTimer(Timer* timer) {
    // Invalidated first, while the list still holds it: the erase may drop the last reference.
    timer->invalidate();
    std::erase_if(mFadeTimers, [timer](const Ref<Timer>& t) { return t.get() == timer; });
}

void GWImageView::tickFading(Timer* timer) {
    if (timer != mFadingTimer) {
        forgetTimer(timer);
        return;
    }
    // At 0.25 s each tick adds (1/30) / 0.25, about 0.133, so the seventh reaches 0.93 and the
    // eighth ends the fade. A duration of 0 ends it on the first tick.
    mFadingImageAlpha += crossFadeDuration > 0 ? kFadeStep / crossFadeDuration : 1.0;
    if (mFadingImageAlpha < 1) return;
    mFadingImageAlpha = 0;
    // Cleared before resetView, which would otherwise try to forget this timer a second time
    // through a stale pointer.
    mFadingTimer = nullptr;
    Ref<Picture> faded = mImageFadingIn;
    forgetTimer(timer);
    resetView(faded);
}

void GWImageView::resetView(const Ref<Picture>& image) {
    removePlazaOverlay();
    removeImageFrame();
    if (mLoadingView) {
        mLoadingView->stopAnimating();
        mLoadingView->removeFromSuperview();
        mLoadingView.reset();
    }
    mImage = image;
    // fadeToNewImage puts the badge up even when fading to the default image; once that fade ends,
    // the badge is removed above and not put back here.
    if (mUsePlazaOverlay && image && image != mDefaultImage) addPlazaOverlay();
    addImageFrame();
    mImageFadingIn.reset();
    mFadingImageAlpha = 0;
    // Stops a fade still in progress, which would otherwise replace the image just set.
    if (mFadingTimer) forgetTimer(mFadingTimer);
    mFadingTimer = nullptr;
}

void GWImageView::showLoadingIndicator() {
    if (!shouldShowLoadingIndicator) return;
    if (mLoadingView) mLoadingView->removeFromSuperview();
    mLoadingView = make<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    mLoadingView->setCenter({bounds().width() / 2, bounds().height() / 2});
    mLoadingView->startAnimating();
    addSubview(mLoadingView);
}

void GWImageView::addImageFrame() {
    removeImageFrame();
    if (!mImage || mUseSharpCorners || mUnframed) return;
    if (mImageFrameFileName.empty()) mImageFrameFileName = "GWProfilePhotoFrame.png";
    // The frame reaches beyond the picture unevenly: for a 50 by 50 view it is 62 by 64, sticking
    // out 7 points left, 5 right, 5 above and 9 below.
    mImageFrame = make<ImageView>(Rect(-7, -5, bounds().width() + 12, bounds().height() + 14));
    mImageFrame->setContentMode(ContentMode::ScaleToFill);
    mImageFrame->setImage(GWImageLoader::loadImage(mImageFrameFileName));
    addSubview(mImageFrame);
}

void GWImageView::removeImageFrame() {
    if (mImageFrame) mImageFrame->removeFromSuperview();
    mImageFrame.reset();
}

void GWImageView::addPlazaOverlay() {
    removePlazaOverlay();
    // A view under 36 points on either side gets no badge. Otherwise it sits one point in from the
    // bottom right corner: a 16 by 16 badge in a 50 by 50 view starts at (33, 33).
    if (bounds().width() < 36 || bounds().height() < 36) return;
    Ref<Picture> badge = GWImageLoader::loadImage("GWProfilePicturePlazaIcon.png");
    if (!badge) return;
    Size s = badge->size();
    mPlazaOverlay = make<ImageView>(Rect(bounds().width() - s.width - 1, bounds().height() - s.height - 1, s.width, s.height));
    mPlazaOverlay->setImage(badge);
    addSubview(mPlazaOverlay);
}

void GWImageView::removePlazaOverlay() {
    if (mPlazaOverlay) mPlazaOverlay->removeFromSuperview();
    mPlazaOverlay.reset();
}

void GWImageView::setUnframed(bool unframed) {
    if (mUnframed == unframed) return;
    mUnframed = unframed;
    // addImageFrame removes the old frame before deciding whether to add one, so this serves both
    // directions.
    addImageFrame();
}

void GWImageView::setUseSharpCorners(bool sharp) {
    mUseSharpCorners = sharp;
    recreateBorderPath();
    addImageFrame();
}

void GWImageView::setCustomClippingPath(const Ref<Path>& path) {
    // Set first, because recreateBorderPath returns early for a custom path; with null the flag
    // drops and the rounded rectangle is rebuilt.
    mIsBorderPathCustom = bool(path);
    mBorderPath = path;
    recreateBorderPath();
}

void GWImageView::recreateBorderPath() {
    if (mIsBorderPathCustom) return;
    mBorderPath.reset();
    if (mUseSharpCorners) return;
    double w = bounds().width(), h = bounds().height();
    mBorderPath = make<Path>();
    // Starting halfway down the left side lets each corner be made alike: a line towards it, then
    // an arc turning to the middle of the next side. Sharp corners leave the path null, and draw
    // then does not clip.
    mBorderPath->moveTo(0, h / 2);
    mBorderPath->addArcToPoint(0, 0, w / 2, 0, 5);
    mBorderPath->addArcToPoint(w, 0, w, h / 2, 5);
    mBorderPath->addArcToPoint(w, h, w / 2, h, 5);
    mBorderPath->addArcToPoint(0, h, 0, h / 2, 5);
    mBorderPath->closePath();
}

void GWImageView::setUsePlazaOverlay(bool on) {
    mUsePlazaOverlay = on;
    removePlazaOverlay();
    if (on && ((mImage && mImage != mDefaultImage) || mImageFadingIn)) addPlazaOverlay();
}

void GWImageView::useProfilePictureFromUser(const GWUser* user) {
    // Cleared before the default image is set, since that rebuilds the frame and an empty name
    // selects the standard one.
    mImageFrameFileName.clear();  // the default frame
    if (!user) {
        useOtherPlayerProfilePictureDefault();
        setImageUrl("");
        return;
    }
    if (user->isLocalUser()) useLocalPlayerProfilePictureDefault();
    else useOtherPlayerProfilePictureDefault();
    setUsePlazaOverlay(user->usesPlazaProfilePicture());
    setImageUrl(user->profilePictureUrl());
}

void GWImageView::useOtherPlayerProfilePictureDefault() { setDefaultImage(GWImageLoader::loadImage("GWProfileIconDefault.png")); }

void GWImageView::useLocalPlayerProfilePictureDefault() {
    setDefaultImage(GWImageLoader::loadImage("GWProfileIconDefaultSelf.png"));
}

void GWImageView::useGameCenterProfilePicture() {
    mImageFrameFileName = "GWGameCenterProfileFrame.png";
    addImageFrame();
    setDefaultImage(GWImageLoader::loadImage("GWProfileIconDefault.png"));
}

void GWImageView::setFrame(const Rect& frame) {
    // The base goes first because the path, frame and badge are all measured from the new bounds.
    Control::setFrame(frame);
    recreateBorderPath();
    if (mImageFrame) mImageFrame->setFrame(Rect(-7, -5, bounds().width() + 12, bounds().height() + 14));
    // Passing the current value again rebuilds the badge in the new corner.
    setUsePlazaOverlay(mUsePlazaOverlay);
}

void GWImageView::endTracking(ViewTouch& touch, const ViewTouchEvent& event) {
    if (touch.tapCount() == 1) sendActionsForControlEvents(TouchUpInside);
    (void)event;
}

void GWImageView::draw(GraphicsContext& ctx, const Rect& rect) {
    auto paint = [&](const Picture& picture, double alpha) {
        ctx.save();
        if (mBorderPath) {
            ctx.beginPath();
            mBorderPath->addTo(ctx);
            ctx.clip();
        }
        // Multiplied into the current alpha, so transparency already in force on the context still
        // applies.
        ctx.setAlpha(ctx.alpha() * alpha);
        Size s = picture.size();
        // Unscaled pictures are centred by size: 40 points wide in a 100 point rectangle starts at
        // x = 30, and a larger one gets a negative offset.
        Rect dest = shouldScaleImageToFillRect
                        ? rect
                        : Rect((rect.width() - s.width) / 2, (rect.height() - s.height) / 2, s.width, s.height);
        ctx.drawImage(picture, dest);
        ctx.restore();
    };
    if (mImage) paint(*mImage, 1);
    else ctx.clearRect(rect);
    // The old image stays at full strength underneath while the new one gains alpha on top, which
    // makes the cross-fade.
    if (mImageFadingIn) paint(*mImageFadingIn, mFadingImageAlpha);
}

}  // namespace gw
