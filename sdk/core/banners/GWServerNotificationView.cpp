/*
 * Builds a server notice's banner and holds it back until its pictures have ended downloading. The
 * static entry loads the layout and defers configuring to the next run-loop turn; configuring then
 * fills pictures, text and number in one pass. Two counters, downloads needed and downloads done,
 * decide when to slide in: at the end of configuring if they already match, otherwise in the
 * callback of the last download. The counters only grow, so a banner is meant to be configured
 * once.
 */
#include "sdk/core/banners/GWServerNotificationView.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

bool GWServerNotificationView::bindPart(const std::string& name, Object* part) {
    if (name == "icon") return bindSlot(mIcon, part);
    if (name == "twoLineTopLabel") return bindSlot(mTwoLineTopLabel, part);
    if (name == "twoLineBottomLabel") return bindSlot(mTwoLineBottomLabel, part);
    if (name == "numberLabel") return bindSlot(mNumberLabel, part);
    if (name == "smallWeaveIconForNumber") return bindSlot(mSmallWeaveIconForNumber, part);
    return GWNotificationView::bindPart(name, part);
}

void GWServerNotificationView::showServerNotification(GWServerNotification* notice, View* view) {
    if (!notice) return;
    // Done before the load, so the default notice is forgotten even when the layout is missing.
    GWNotification::sharedInstance().clearDefaultNotice();
    Ref<GWServerNotificationView> banner = loadBanner<GWServerNotificationView>(notificationViewName());
    if (!banner) return;
    // Both are retained by the closure, since the caller's raw pointers may be gone by the next
    // turn.
    Ref<GWServerNotification> held(notice);
    Ref<View> in(view);
    RunLoop::main().performAfterDelay(0, [banner, held, in] {
        banner->configureServerNotification(held.get(), in.get());
    });
}

void GWServerNotificationView::configureServerNotification(GWServerNotification* notice, View* view) {
    if (!notice) return;
    Ref<GWServerNotification> held(notice);
    _setPresentationView(view);
    // A download that ends inside setImageUrl calls back at once. With the first of three pictures
    // that makes 1 done of 1 needed, and without this flag the banner would slide in before its
    // text is set.
    mSettingUpView = true;
    _loadImagesWithNotification(notice);
    _updateText(notice);
    _updateNumber(notice);
    mSettingUpView = false;
    // With no URLs this is 0 == 0, so a banner of bundle pictures alone is presented here.
    if (miDownloadsDone == miDownloadsNeeded) _presentForDuration(kOnScreenSeconds);
}

void GWServerNotificationView::_loadImagesWithNotification(GWServerNotification* notice) {
    for (GWNotificationImageView* v : {mBackgroundImage.get(), mStatusIndicator.get(), mIcon.get()})
        if (v) v->setUnframed(true);
    _setImageViewImage(mBackgroundImage.get(), GWBannerImages::kServerBackground, notice->backgroundDefaultImage(),
                       notice->backgroundImage());
    _setImageViewImage(mStatusIndicator.get(), GWBannerImages::kStatusFailure, notice->statusDefaultImage(),
                       notice->statusImage());
    _setImageViewImage(mIcon.get(), GWBannerImages::kProfileSelf, notice->iconDefaultImage(), notice->iconImage());
}

void GWServerNotificationView::_setImageViewImage(GWNotificationImageView* imageView, const std::string& backupName,
                                                  const std::string& defaultName, const std::string& desiredUrl) {
    if (!imageView) return;
    // A notice that names neither picture hides the view; the backup is not used to fill the gap.
    if (defaultName.empty() && desiredUrl.empty()) {
        imageView->setHidden(true);
        return;
    }
    // Set first, so the backup stays when the named picture cannot be loaded or only a URL was
    // given.
    imageView->setDefaultImage(GWImageLoader::loadImage(backupName));
    if (!defaultName.empty()) {
        if (Ref<Picture> named = GWBannerImages::loadNamed(defaultName)) {
            // The cap follows the background's picture; it never reaches past this picture's own width.
            Picture* background = mBackgroundImage ? mBackgroundImage->image() : nullptr;
            // A background 320 wide gives a cap of 302; a named picture 100 wide then lowers it to
            // 99, while one 400 wide keeps 302. Without a background the cap is 0.
            int cap = background ? static_cast<int>(background->size().width - 18) : 0;
            cap = std::clamp(cap, 0, std::max(0, named->width() - 1));
            imageView->setDefaultImage(named->stretchable(cap, 0));
            imageView->setShouldScaleImageToFillRect(true);
        }
    }
    if (!desiredUrl.empty()) {
        // Counted, and the delegate set, before the URL is handed over, so an end reported during
        // that call finds both in place.
        ++miDownloadsNeeded;
        imageView->setImageDownloadFinishedDelegate(
            GWDelegate(this, &GWServerNotificationView::_imageFinishedDownloading));
        imageView->setImageUrl(desiredUrl);
    }
}

void GWServerNotificationView::_updateText(GWServerNotification* notice) {
    for (Label* l : {mNotice.get(), mTwoLineTopLabel.get(), mTwoLineBottomLabel.get()})
        if (l) l->setHidden(true);
    // Without text nothing is shown, even if the notice has a detail.
    if (notice->text().empty()) return;
    if (!notice->detail().empty()) {
        if (mTwoLineTopLabel) {
            mTwoLineTopLabel->setText(clampedText(notice->text()));
            mTwoLineTopLabel->setHidden(false);
        }
        if (mTwoLineBottomLabel) {
            mTwoLineBottomLabel->setText(clampedText(notice->detail()));
            mTwoLineBottomLabel->setHidden(false);
        }
        return;
    }
    if (mNotice) {
        mNotice->setText(clampedText(notice->text()));
        mNotice->setHidden(false);
    }
}

// An empty score hides the small icon along with the label, as the icon only accompanies a number.
void GWServerNotificationView::_updateNumber(GWServerNotification* notice) {
    if (!notice->score().empty()) {
        if (mNumberLabel) mNumberLabel->setText(clampedText(notice->score()));
        return;
    }
    if (mNumberLabel) mNumberLabel->setHidden(true);
    if (mSmallWeaveIconForNumber) mSmallWeaveIconForNumber->setHidden(true);
}

void GWServerNotificationView::_imageFinishedDownloading() {
    ++miDownloadsDone;
    if (miDownloadsDone != miDownloadsNeeded || mSettingUpView) return;
    _presentForDuration(kOnScreenSeconds);
    // The delegates hold this banner; cleared, the banner dies when it leaves its window.
    for (GWNotificationImageView* v : {mBackgroundImage.get(), mStatusIndicator.get(), mIcon.get()})
        if (v) v->setImageDownloadFinishedDelegate(GWDelegate());
}

}  // namespace gw
