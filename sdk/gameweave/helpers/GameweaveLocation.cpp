#include "sdk/gameweave/helpers/GameweaveLocation.h"

#include "sdk/gameweave/GameweaveAddOn.h"
#include "sdk/gameweave/GameweaveAddOns.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

namespace {

// Never destroyed: a tracker still held when the process ends needs no run loop to go away.
Ref<GWLocation>& held() {
    static auto* tracker = new Ref<GWLocation>();
    return *tracker;
}

// Starts the tracker with the SDK and releases it with the SDK.
class LocationAddOn final : public GameweaveAddOn {
public:
    void initializeAddOn(const GameweaveSettingsDictionary&) override {
        if (GameweaveUserOptions::doneWithGetTheMost()) GameweaveLocation::startLocationManagerIfAllowed();
    }
    void shutdownAddOn() override { GameweaveLocation::setUserLocation(nullptr); }
};

}  // namespace

void GameweaveLocation::install() {
    static LocationAddOn addOn;
    static bool installed = false;
    if (installed) return;
    installed = true;
    GameweaveAddOns::registerAddOn(&addOn);
    // Scores posted from now on carry the tracker's last fix.
    GWServicesHost::setUserLocationSource(&GameweaveLocation::getUserLocation);
}

void GameweaveLocation::startLocationManagerIfAllowed() {
    if (!GameweaveSession::sharedInstance() || GameweaveUserOptions::userDistanceUnit() == 1 ||
        !GameweaveUserOptions::hasUserApprovedWeave())
        return;
    setUserLocation(make<GWLocation>());
}

void GameweaveLocation::setUserLocation(const Ref<GWLocation>& tracker) {
    Ref<GWLocation> previous = std::move(held());
    held() = tracker;
    if (previous && previous != tracker) previous->stopUpdatingLocation();
}

std::optional<Location> GameweaveLocation::getUserLocation() {
    if (!GameweaveSession::sharedInstance() || !held()) return std::nullopt;
    return held()->getUserLocation();
}

GWLocation* GameweaveLocation::tracker() { return held().get(); }

}  // namespace gw
