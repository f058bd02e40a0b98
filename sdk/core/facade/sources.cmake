# The SDK facade (target gw_facade): everything the game calls to start, run and stop the SDK.
gw_add_library(NAME gw_facade
  SOURCES
    facade/GWBootstrap.cpp
    facade/GWBootstrapService.cpp
    facade/GWDelegatesContainer.cpp
    facade/GWGameCenterLink.cpp
    facade/GWPresenceLink.cpp
    facade/GWServiceRegistry.cpp
    facade/Gameweave.cpp
    facade/Gameweave+AddOns.cpp
    facade/Gameweave+Dashboard.cpp
    facade/Gameweave+Hooks.cpp
    facade/Gameweave+Images.cpp
    facade/Gameweave+Login.cpp
    facade/Gameweave+UserOptions.cpp
    facade/GameweaveDashboard.cpp
    facade/GameweaveHosts.cpp
    facade/GameweaveNotifications.cpp
    facade/GameweaveScreens.cpp
    facade/GameweaveServices.cpp
  PUBLIC_LIBS gw_core gw_services gw_presence gw_ui
)
