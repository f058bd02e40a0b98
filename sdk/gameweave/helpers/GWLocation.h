#pragma once
// The player's location tracker: takes one location fix from the platform and sends it to the server.
// Made by the SDK when the player shares their location (GameweaveLocation::startLocationManagerIfAllowed).
// It starts the platform's updates at once and stops them after the first fix, an error or
// kStopAfterSeconds. A fix is kept (getUserLocation) and, while the SDK is online, sent as the local
// player's location by GWUserService::setUserLocation ("users/@me/set_location.xml"; the notices of its
// reply are shown as any service's); offline, the send is tried again every
// kRetrySeconds, at most kMaxRetries times in the life of the process.
//
// A first fix while the player's distance unit is still undecided (0) decides it: the player allows
// sharing (unit 2). A refusal of location services sets the unit to 1; a failed upload also does and
// clears the SDK's tracker. Main thread only; the delayed calls run on the main run loop and end with
// the tracker.

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/location/LocationManager.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWLocation : public Object, public LocationManagerDelegate, public GWCallbackable {
public:
    static constexpr double kStopAfterSeconds = 60;
    static constexpr double kRetrySeconds = 10;
    static constexpr int kMaxRetries = 10;
    static constexpr const char* kSetLocationPath = "users/@me/set_location.xml";

    // Starts the platform's updates with the best accuracy and schedules their end.
    GWLocation();
    ~GWLocation() override;

    // Sends the last fix when online; offline, tries again later (see above). Nothing without a fix.
    void updateUserLocation();
    // Stops the platform's updates and lets the manager go. Nothing when already stopped.
    void stopUpdatingLocation();
    // The last fix, if any.
    const std::optional<Location>& getUserLocation() const { return mUserLocation; }
    bool userAllowed() const { return mUserAllowed; }
    bool isUpdating() const { return bool(mLocationManager); }

    bool canReceiveCallbacksNow() const override { return true; }
    void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& location,
                                            const std::optional<Location>& previous) override;
    void locationManagerDidFailWithError(LocationManager& manager, int code) override;
    // The upload failed: location sharing goes off (unit 1) and the SDK's tracker is cleared.
    void _onSetLocationFailed(Object* result);
    void _onSetLocationSucceeded(Object* result) { (void)result; }

    // The offline retries used so far in this process.
    static int retriesUsed();
    // Starts the count again (a new process, as far as the retries go).
    static void resetRetries();

    std::string className() const override { return "GWLocation"; }

private:
    Ref<LocationManager> mLocationManager;
    std::optional<Location> mUserLocation;
    bool mUserAllowed = false;
};

}  // namespace gw
