# Small helpers of the SDK's core (target gw_core_helpers): choice lists, the player's location tracker
# and abuse reports, with the SDK's root controller and location hold they use.
gw_add_library(NAME gw_core_helpers
  SOURCES
    helpers/GameweaveLocation.cpp
    helpers/GameweaveRootController.cpp
    helpers/GWAbuseReporter.cpp
    helpers/GWChoiceList.cpp
    helpers/GWLocation.cpp
  PUBLIC_LIBS gw_facade gw_platform_location
)
