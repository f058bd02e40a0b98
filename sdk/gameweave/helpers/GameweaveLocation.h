#pragma once
// The player's location tracker (GWLocation) as the facade holds it (GameweaveSession::userLocationTracker):
// started at start-up when the player shares their location and has been through the SDK's
// introduction, replaced or cleared by the settings page and by a failed upload, released at shutdown.
// install() makes the trackers the facade starts GWLocations and lets the scores carry their fix; the
// game calls it once before starting the SDK. Main thread only.

#include <optional>

#include "platform/foundation/Object.h"
#include "platform/location/LocationManager.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/helpers/GWLocation.h"

namespace gw {

class GameweaveLocation {
public:
    // Installs the facade's tracker factory and the scores' location source; calling it again
    // installs the same.
    static void install();
    // Starts a new tracker (replacing the current one) unless the player shares no location (distance
    // unit 1), has not approved the SDK, or the SDK is not running.
    static void startLocationManagerIfAllowed();
    // Replaces the tracker (null clears it; the old one stops).
    static void setUserLocation(const Ref<GWLocation>& tracker);
    // The tracker's last fix; nothing without a tracker or without the SDK.
    static std::optional<Location> getUserLocation();
    // The current tracker, or null.
    static GWLocation* tracker();
};

}  // namespace gw
