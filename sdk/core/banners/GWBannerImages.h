#pragma once
// The bundle pictures of the banners, by file name, and the loading of pictures that a server names.
// Every name here is a file of the bundle (assets/banners/, made by tools/gen/banners.py).

#include <string>
#include <string_view>

#include "platform/ui/Picture.h"

namespace gw::GWBannerImages {

// Backgrounds of the plain banner by screen and position.
inline constexpr const char* kBackgroundPhoneTop = "GWNotificationBackgroundIPhoneTop.png";
inline constexpr const char* kBackgroundPhoneBottom = "GWNotificationBackgroundIPhoneBottom.png";
inline constexpr const char* kBackgroundPadTopLeft = "GWNotificationBackgroundIPadTopLeft.png";
inline constexpr const char* kBackgroundPadTopRight = "GWNotificationBackgroundIPadTopRight.png";
inline constexpr const char* kBackgroundPadBottomLeft = "GWNotificationBackgroundIPadBottomLeft.png";
inline constexpr const char* kBackgroundPadBottomRight = "GWNotificationBackgroundIPadBottomRight.png";
// The server banner's fallbacks.
inline constexpr const char* kServerBackground = "GWNotificationBackground.png";
inline constexpr const char* kStatusFailure = "GameweaveStatusIconNotificationFailure.png";
inline constexpr const char* kProfileSelf = "GWProfileIconDefaultSelf.png";
inline constexpr const char* kProfileOther = "GWProfileIconDefault.png";
// The achievement banner.
inline constexpr const char* kAchievementIcon = "GWUnlockedAchievementIcon.png";
inline constexpr const char* kWeavePoints = "GWWeavePointsWhite.png";
inline constexpr const char* kWeavePercentLock = "GWWeavePercentLockWhite.png";
// The challenge banner.
inline constexpr const char* kChallengeIcon = "GWDefaultChallengeIcon.png";
// The dashboard's strip.
inline constexpr const char* kDashboardStripBackground = "GameweaveDashboardNotificationBackground.png";
inline constexpr const char* kDisclosureArrow = "GameweaveNotificationDisclosureArrow.png";
// The high-score banner's picture (named by the score service).
inline constexpr const char* kHighScoreIcon = "HighScoreNotificationIcon.png";

inline constexpr const char* kAll[] = {
    kBackgroundPhoneTop, kBackgroundPhoneBottom, kBackgroundPadTopLeft, kBackgroundPadTopRight,
    kBackgroundPadBottomLeft, kBackgroundPadBottomRight, kServerBackground, kStatusFailure, kProfileSelf,
    kProfileOther, kAchievementIcon, kWeavePoints, kWeavePercentLock, kChallengeIcon,
    kDashboardStripBackground, kDisclosureArrow, kHighScoreIcon,
};

// Whether `name` is a plain file name (no folder part, not "." or ".."), as a bundle picture's name
// must be.
bool isPlainName(std::string_view name);

// The bundle picture named by outside input (a server reply): null, logged, when the name is not
// plain or the bundle lacks it.
Ref<Picture> loadNamed(const std::string& name);

}  // namespace gw::GWBannerImages
