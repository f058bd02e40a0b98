#pragma once
// The multiplayer service as an add-on of the Gameweave core: the core starts and stops the service
// with the SDK, runs its 0.1 s timer while a player is logged in, hands it multiplayer push
// notifications and asks it for the default of "multiplayer-server-url". While the service runs, its
// identity (the last logged-in user id, the client application id, the provider's access token), the
// transport's application id and its running notices come from the core.
//
// The add-on has no state. load() registers it once with the core (Gameweave::registerAddOn); what
// loading the add-on's code would do, it is called before Gameweave::initializeWithProductKey, by
// startGameweave for a game that plays online. Main thread only.

#include "sdk/gameweave/GameweaveAddOn.h"

namespace gw {

// Where the multiplayer service's master server lives unless the settings say otherwise: an http URL
// ending in a slash.
inline constexpr const char* kGWMultiplayerDefaultMasterUrl = "http://multiplayer.gameweave.net/master/";

class GWMultiplayerAddOn : public GameweaveAddOn {
public:
    // Registers the add-on with the core; later calls do nothing.
    static void load();

    // GW_MULTIPLAYER_URL, when it is an http(s) URL, replaces the built-in master URL (a loopback
    // server, say); another value is ignored (logged).
    void defaultSettings(GWSettings& settings) override;
    // Reads "multiplayer-server-url" and "multiplayer-backdoor"; GW_MULTIPLAYER_URL still wins.
    void loadSettings(GWSettings& settings, GWISerializer& reader) override;
    void initializeAddOn(const GameweaveSettingsDictionary& settings) override;
    void shutdownAddOn() override;
    void userLoggedIn() override;
    void userLoggedOut() override;
    // Takes payloads whose "notification_type" is "mp"; leaves every other one to the next add-on.
    bool respondToPushNotification(const Value& payload, bool duringApplicationLaunch) override;
};

}  // namespace gw
