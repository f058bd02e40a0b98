/*
 * Keeps a single location tracker in a file-level reference; starting one goes through
 * setUserLocation, the one place where a replaced tracker is stopped.
 */
#include "sdk/core/helpers/GameweaveLocation.h"

#include "sdk/core/facade/Gameweave.h"
#include "sdk/core/helpers/GWLocation.h"

namespace gw {

namespace {
Ref<GWLocation> gTracker;
}

void GameweaveLocation::startLocationManagerIfAllowed() {
    if (!Gameweave::sharedInstance() || Gameweave::userDistanceUnit() == 1 || !Gameweave::hasUserApprovedWeave()) return;
    setUserLocation(make<GWLocation>());
}

void GameweaveLocation::setUserLocation(const Ref<GWLocation>& tracker) {
    // The old tracker is stopped after gTracker has changed over; passing the current tracker
    // again leaves it running.
    Ref<GWLocation> previous = std::move(gTracker);
    gTracker = tracker;
    if (previous && previous != tracker) previous->stopUpdatingLocation();
}

std::optional<Location> GameweaveLocation::getUserLocation() {
    if (!Gameweave::sharedInstance() || !gTracker) return std::nullopt;
    return gTracker->getUserLocation();
}

GWLocation* GameweaveLocation::tracker() { return gTracker.get(); }

}  // namespace gw
