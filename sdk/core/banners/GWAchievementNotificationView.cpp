/*
 * Loads an achievement banner, fills whichever of its parts are bound and presents it when its
 * icon is settled. Configuration is put off to the main run loop and sets the texts and pictures
 * before any presentation. A bundle icon, or no icon to fetch, presents at once; a download leaves
 * the presenting to the finished callback.
 */
#include "sdk/core/banners/GWAchievementNotificationView.h"

#include <cmath>
#include <limits>

#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWUnlockedAchievementNotificationData.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

void GWAchievementNotificationView::showAchievementNotice(GWUnlockedAchievementNotificationData* data, View* view) {
    Ref<GWAchievementNotificationView> banner = loadBanner<GWAchievementNotificationView>(notificationViewName());
    if (!banner) return;
    // The caller may let go of both objects before the delayed block runs, so the block holds
    // references to them and to the banner.
    Ref<GWUnlockedAchievementNotificationData> held(data);
    Ref<View> in(view);
    RunLoop::main().performAfterDelay(0, [banner, held, in] {
        banner->configureWithNotificationData(held.get(), in.get());
    });
}

std::string GWAchievementNotificationView::valueTextFor(double percent, int32_t gamerscore) {
    if (percent == 100) return std::to_string(gamerscore);
    // Written as a negation so that NaN, which fails every comparison, also gives the empty text.
    if (!(percent >= 0)) return {};
    // Truncated to a whole number that fits; a percent beyond that range shows as the largest.
    double whole = std::trunc(percent);
    // The range is checked while the value is still a double, because converting one too large for
    // the integer type is undefined. So 42.9 gives "42%", 99.99 gives "99%" and infinity gives
    // "2147483647%".
    long long shown = whole >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                         : static_cast<long long>(whole);
    return std::to_string(shown) + "%";
}

void GWAchievementNotificationView::configureWithNotificationData(GWUnlockedAchievementNotificationData* data,
                                                                  View* view) {
    Ref<GWUnlockedAchievementNotificationData> held(data);
    _setPresentationView(view);
    if (mNotice) mNotice->setText(clampedText(data ? data->notificationText() : std::string()));
    setupDefaultImages();
    if (mNotificationImage) {
        mNotificationImage->setDefaultImage(GWImageLoader::loadImage(GWBannerImages::kAchievementIcon));
        mNotificationImage->setUnframed(true);
    }
    const GWBannerAchievement* subject = data ? data->bannerAchievement() : nullptr;
    // Without an achievement there is no value or status to show, so both parts are hidden and the
    // banner presents with the data's own notice, or an empty one for null data.
    if (!subject) {
        if (mStatusIndicator) mStatusIndicator->setHidden(true);
        if (mAchievementValueText) mAchievementValueText->setHidden(true);
        _presentForDuration(kOnScreenSeconds);
        return;
    }
    mAchievement = Ref<Object>(data->unlockedAchievement());
    if (mNotice) mNotice->setText(clampedText("'" + subject->bannerTitle() + "'"));

    const double percent = data->percentComplete();
    std::string valueText = valueTextFor(percent, subject->bannerGamerscore());
    // Stays null for a negative percent or NaN, the same cases in which the value text is empty,
    // so picture and text are absent together.
    const char* statusPicture = nullptr;
    if (percent == 100) statusPicture = GWBannerImages::kWeavePoints;
    else if (percent >= 0) statusPicture = GWBannerImages::kWeavePercentLock;
    if (mAchievementValueText) {
        if (valueText.empty()) mAchievementValueText->setHidden(true);
        else mAchievementValueText->setText(valueText);
    }
    if (mStatusIndicator) {
        mStatusIndicator->setDefaultImage(statusPicture ? GWImageLoader::loadImage(statusPicture) : nullptr);
        mStatusIndicator->setUnframed(true);
    }

    // The icon: the bundle's own for this achievement, else a download, else the default.
    const std::string bundleIcon = "AchievementIcon_" + subject->bannerResourceId() + ".jpg";
    // An id of "7" looks for "AchievementIcon_7.jpg". The id becomes part of a file name, so it
    // goes through loadNamed, which refuses one with a folder separator.
    Ref<Picture> icon = subject->bannerResourceId().empty() ? nullptr : GWBannerImages::loadNamed(bundleIcon);
    if (icon && mNotificationImage) {
        mNotificationImage->setDefaultImage(icon);
        _presentForDuration(kOnScreenSeconds);
        return;
    }
    const std::string iconUrl = subject->bannerIconUrl();
    if (!iconUrl.empty() && mNotificationImage) {
        // The delegate is set before the URL so that it is in place however soon the download
        // ends. Returning without presenting is intended: the callback does it.
        mNotificationImage->setImageDownloadFinishedDelegate(
            GWDelegate(this, &GWAchievementNotificationView::_iconFinishedDownloading));
        mNotificationImage->setImageUrl(iconUrl);
        return;
    }
    _presentForDuration(kOnScreenSeconds);
}

void GWAchievementNotificationView::_iconFinishedDownloading() {
    _presentForDuration(kOnScreenSeconds);
    // The delegate keeps this banner alive while the banner holds the image view that holds the
    // delegate; clearing it breaks that circle.
    if (mNotificationImage) mNotificationImage->setImageDownloadFinishedDelegate(GWDelegate());
}

}  // namespace gw
