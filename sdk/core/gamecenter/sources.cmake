# The Game Center bridge (target gw_gamecenter): the SDK's Game Center session and operations, over the
# platform's Game Center. Above the facade, which starts and ends it through its link.
gw_add_library(NAME gw_gamecenter
  SOURCES
    gamecenter/GameCenterScoreMerge.cpp
    gamecenter/GameweaveGameCenter.cpp
    gamecenter/GameweaveGameCenterBridge.cpp
  PUBLIC_LIBS gw_facade gw_platform_gamecenter
)
