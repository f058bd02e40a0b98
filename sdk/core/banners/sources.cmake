# The banners: the dispatcher, the notices and the banner views (part of gw_core).
target_sources(gw_core PRIVATE
  banners/GWAchievementNotificationView.cpp
  banners/GWBannerImages.cpp
  banners/GWChallengeNotificationView.cpp
  banners/GWDashboardNotificationView.cpp
  banners/GWNotification.cpp
  banners/GWNotificationData.cpp
  banners/GWNotificationImageView.cpp
  banners/GWNotificationInputResponse.cpp
  banners/GWNotificationView.cpp
  banners/GWServerNotification.cpp
  banners/GWServerNotificationView.cpp
)
