/*
 * Fills and presents the banner for a received challenge. showChallengeNotice loads the view and
 * puts the configuring off to a later run-loop turn. configureWithNotificationData then sets the
 * text and pictures and ends in one of two ways: it presents the banner at once, or it starts the
 * icon download and leaves presenting to _iconFinishedDownloading. Parts may be unbound, so each
 * slot is tested before use.
 */
#include "sdk/core/banners/GWChallengeNotificationView.h"

#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWReceivedChallengeNotificationData.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

// The three names of this kind return bindSlot's answer directly, so the base sees only the other
// names.
bool GWChallengeNotificationView::bindPart(const std::string& name, Object* part) {
    if (name == "challengeIcon") return bindSlot(mChallengeIcon, part);
    if (name == "challengerProfileImage") return bindSlot(mChallengerProfileImage, part);
    if (name == "challengerText") return bindSlot(mChallengerText, part);
    return GWNotificationView::bindPart(name, part);
}

void GWChallengeNotificationView::showChallengeNotice(GWReceivedChallengeNotificationData* data, View* view) {
    Ref<GWChallengeNotificationView> banner = loadBanner<GWChallengeNotificationView>(notificationViewName());
    if (!banner) return;
    // The lambda runs after this call has returned, when the caller may have dropped its
    // references, so it captures owning Refs to the banner, the data and the view.
    Ref<GWReceivedChallengeNotificationData> held(data);
    Ref<View> in(view);
    RunLoop::main().performAfterDelay(0, [banner, held, in] {
        banner->configureWithNotificationData(held.get(), in.get());
    });
}

void GWChallengeNotificationView::configureWithNotificationData(GWReceivedChallengeNotificationData* data,
                                                                View* view) {
    Ref<GWReceivedChallengeNotificationData> held(data);
    _setPresentationView(view);
    if (mNotice) mNotice->setText(clampedText(data ? data->notificationText() : std::string()));
    setupDefaultImages();
    if (mChallengeIcon) mChallengeIcon->setDefaultImage(GWImageLoader::loadImage(GWBannerImages::kChallengeIcon));

    const GWBannerChallenge* subject = data ? data->bannerChallenge() : nullptr;
    if (!subject) {
        // Without a challenge the status picture, the challenger's picture and the sentence are
        // hidden, which leaves the notice text and the default icon.
        if (mStatusIndicator) mStatusIndicator->setHidden(true);
        if (mChallengerProfileImage) mChallengerProfileImage->setHidden(true);
        if (mChallengerText) mChallengerText->setHidden(true);
        _presentForDuration(kOnScreenSeconds);
        return;
    }
    mChallengeToUser = Ref<Object>(data->receivedChallengeToUser());
    if (mChallengerProfileImage) {
        mChallengerProfileImage->setUseSharpCorners(true);
        mChallengerProfileImage->useProfilePicture(subject->bannerChallengerPictureUrl(),
                                                   subject->bannerChallengerIsLocalPlayer());
    }
    // The name is the server's text: it is placed into the sentence, never read as a format.
    if (mChallengerText) mChallengerText->setText(clampedText(subject->bannerChallengerName()) + " has challenged you!");

    const std::string iconUrl = subject->bannerChallengeIconUrl();
    if (!iconUrl.empty() && mChallengeIcon) {
        // The delegate is set before the URL, so a download that finishes at once still finds it.
        // Returning here keeps the banner from being presented before its icon.
        mChallengeIcon->setImageDownloadFinishedDelegate(
            GWDelegate(this, &GWChallengeNotificationView::_iconFinishedDownloading));
        mChallengeIcon->setImageUrl(iconUrl);
        return;
    }
    _presentForDuration(kOnScreenSeconds);
}

// Clearing the delegate afterwards means a later download in the same icon view does not present
// the banner a second time.
void GWChallengeNotificationView::_iconFinishedDownloading() {
    _presentForDuration(kOnScreenSeconds);
    if (mChallengeIcon) mChallengeIcon->setImageDownloadFinishedDelegate(GWDelegate());
}

}  // namespace gw
