# The banners: the dispatcher, the notices and the banner views (part of gw_core).
target_sources(gw_core PRIVATE
  banners/GWNotification.cpp
  banners/GWNotificationData.cpp
  banners/GWNotificationHost.cpp
)
