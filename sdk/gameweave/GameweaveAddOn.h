#pragma once
// An optional module of the SDK (the turn-based multiplayer module is one). It registers itself with
// Gameweave::registerAddOn before the SDK starts and is then told of start-up, shutdown, login,
// logout and push notifications, and asked for its default settings. Every operation has a harmless
// default. Called on the main thread.

#include "sdk/gameweave/GameweaveSettings.h"

namespace gw {

class GWSettings;
class GWISerializer;

class GameweaveAddOn {
public:
    virtual ~GameweaveAddOn() = default;

    virtual void initializeAddOn(const GameweaveSettingsDictionary& settings) { (void)settings; }
    virtual void shutdownAddOn() {}
    virtual void userLoggedIn() {}
    virtual void userLoggedOut() {}
    // Whether the add-on handled the push notification `payload` (a dictionary).
    virtual bool respondToPushNotification(const Value& payload, bool duringApplicationLaunch) {
        (void)payload, (void)duringApplicationLaunch;
        return false;
    }
    // Adds the add-on's defaults to the settings being built.
    virtual void defaultSettings(GWSettings& settings) { (void)settings; }
    virtual void loadSettings(GWSettings& settings, GWISerializer& reader) { (void)settings, (void)reader; }
};

}  // namespace gw
