/*
 * Ties the banner names a layout may use to the classes made for them. The four notification
 * banners go in wrapped in GWLayoutBanner, which passes a layout's connections on to the banner's
 * bindPart; the image view is registered as it is, without that wrapper.
 */
#include "sdk/ui/loader/GWLayoutBanner.h"

#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWNotificationImageView.h"
#include "sdk/core/banners/GWNotificationView.h"
#include "sdk/core/banners/GWServerNotificationView.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerBannerLayoutClasses() {
    registerDashboardClass<GWLayoutBanner<GWNotificationView>>("GWNotificationView");
    registerDashboardClass<GWLayoutBanner<GWServerNotificationView>>("GWServerNotificationView");
    registerDashboardClass<GWLayoutBanner<GWAchievementNotificationView>>("GWAchievementNotificationView");
    registerDashboardClass<GWLayoutBanner<GWChallengeNotificationView>>("GWChallengeNotificationView");
    registerDashboardClass<GWNotificationImageView>("GWNotificationImageView");
}

}  // namespace gw
