#pragma once
// The SDK's hold on the player's location tracker (GWLocation): started at start-up when the player
// shares their location, replaced or cleared by the settings page and by a failed upload, released at
// shutdown. Main thread only.

#include <optional>

#include "platform/foundation/Object.h"
#include "platform/location/LocationManager.h"
#include "sdk/core/helpers/GWLocation.h"

namespace gw {

class GameweaveLocation {
public:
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
