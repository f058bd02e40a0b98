#pragma once
// The add-ons the SDK starts, logs in and out and stops with itself, and the settings they read. They
// register through Gameweave::registerAddOn.
// Main thread only.

#include "platform/foundation/Value.h"
#include "sdk/gameweave/GameweaveSettings.h"

namespace gw {

class GWISerializer;
class GWSettings;
class GameweaveAddOn;

class GameweaveAddOns {
public:
    static void initializeAddOns(const GameweaveSettingsDictionary& settings);
    static void shutdownAddOns();
    static void notifyAddOnsUserLoggedIn();
    static void notifyAddOnsUserLoggedOut();
    static bool allowAddOnsToRespondToPushNotification(const Value& payload, bool duringApplicationLaunch);
    static void setDefaultAddOnSettings(GWSettings& settings);
    // Has every add-on read its settings through `reader`. Start-up calls it with the bundle's
    // settings file (kSettingsFileName, type "xml") when the game ships one.
    static void loadAddOnSettings(GWSettings& settings, GWISerializer& reader);
    static constexpr const char* kSettingsFileName = "gameweave_settings";

    GameweaveAddOns() = delete;
};

}  // namespace gw
