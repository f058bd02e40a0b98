#pragma once
// The SDK's hold on the player's location tracker (GWLocation): started at start-up when the player
// shares their location and has been through the SDK's introduction, replaced or cleared by the
// settings page and by a failed upload, released at shutdown. install() ties it to the SDK's start-up
// and shutdown (as an add-on); the game calls it once before starting the SDK. Main thread only.

#include <optional>

#include "platform/foundation/Object.h"
#include "platform/location/LocationManager.h"
#include "sdk/gameweave/helpers/GWLocation.h"

namespace gw {

class GameweaveLocation {
public:
    // Registers the SDK add-on that starts the tracker at start-up and releases it at shutdown. Once
    // per process; later calls change nothing.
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
