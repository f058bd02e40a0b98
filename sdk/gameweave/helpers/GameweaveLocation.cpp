#include "sdk/gameweave/helpers/GameweaveLocation.h"

#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

void GameweaveLocation::install() {
    // The facade holds the tracker (started at start-up, released at shutdown); this makes it a real one.
    GameweaveSession::setLocationTrackerFactory([] { return Ref<Object>(make<GWLocation>()); });
    // Scores posted from now on carry the tracker's last fix.
    GWServicesHost::setUserLocationSource(&GameweaveLocation::getUserLocation);
}

void GameweaveLocation::startLocationManagerIfAllowed() {
    install();  // the tracker started is a GWLocation, installed before or not
    GameweaveSession::startLocationManagerIfAllowed();
}

void GameweaveLocation::setUserLocation(const Ref<GWLocation>& tracker) {
    Ref<GWLocation> previous(GameweaveLocation::tracker());
    GameweaveSession::setUserLocationTracker(tracker);
    if (previous && previous != tracker) previous->stopUpdatingLocation();
}

std::optional<Location> GameweaveLocation::getUserLocation() {
    GWLocation* held = tracker();
    if (!held) return std::nullopt;
    return held->getUserLocation();
}

GWLocation* GameweaveLocation::tracker() { return dynamic_cast<GWLocation*>(GameweaveSession::userLocationTracker()); }

}  // namespace gw
