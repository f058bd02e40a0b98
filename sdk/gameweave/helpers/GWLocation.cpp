/*
 * Takes one position from the platform's location manager and uploads it through the user service.
 * The constructor starts the updates and a timer that ends them; a fix or an error ends them
 * sooner. A fix then leads to updateUserLocation, which sends it or, offline, schedules itself
 * again. The retry count is shared by all trackers in the process.
 */
#include "sdk/gameweave/helpers/GWLocation.h"

#include "platform/foundation/RunLoop.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/services/GWUserService.h"

namespace gw {

namespace {

// The offline retries of updateUserLocation, for the life of the process.
int tries = 0;

}  // namespace

int GWLocation::retriesUsed() { return tries; }
void GWLocation::resetRetries() { tries = 0; }

GWLocation::GWLocation() {
    mLocationManager = make<LocationManager>();
    mLocationManager->setDelegate(this);
    mLocationManager->setDesiredAccuracy(-1);
    mLocationManager->startUpdatingLocation();
    RunLoop::main().performAfterDelay(kStopAfterSeconds, [this] { stopUpdatingLocation(); }, this);
}

GWLocation::~GWLocation() {
    // The delayed calls capture a bare this, so they must be cancelled before the object goes.
    RunLoop::main().cancelPerforms(this);
    if (mLocationManager) {
        mLocationManager->stopUpdatingLocation();
        mLocationManager->setDelegate(nullptr);
    }
}

void GWLocation::locationManagerDidUpdateToLocation(LocationManager&, const Location& location,
                                                    const std::optional<Location>&) {
    mUserLocation = location;
    if (GameweaveUserOptions::userDistanceUnit() == 0) {
        mUserAllowed = true;
        GameweaveUserOptions::setUserDistanceUnit(2);
    }
    stopUpdatingLocation();
    // Queued on the run loop rather than called here, so the upload starts outside the manager's
    // callback.
    RunLoop::main().performAfterDelay(0, [this] { updateUserLocation(); }, this);
}

void GWLocation::locationManagerDidFailWithError(LocationManager&, int code) {
    if (code == kLocationErrorDenied) GameweaveUserOptions::setUserDistanceUnit(1);
    stopUpdatingLocation();
}

// The first call drops the manager; a later one, such as the 60-second timer firing after a fix,
// returns at the null check.
void GWLocation::stopUpdatingLocation() {
    if (!mLocationManager) return;
    mLocationManager->stopUpdatingLocation();
    mLocationManager->setDelegate(nullptr);
    mLocationManager.reset();
}

void GWLocation::updateUserLocation() {
    if (!mUserLocation) return;
    if (!Gameweave::isOnline()) {
        // Calls that find the count at 0 to 9 schedule another try; one that finds 10 gives up.
        if (tries++ <= kMaxRetries - 1) {
            RunLoop::main().performAfterDelay(kRetrySeconds, [this] { updateUserLocation(); }, this);
        }
        return;
    }
    GWUserService::setUserLocation("", mUserLocation->latitude, mUserLocation->longitude, mUserAllowed,
                                   GWDelegate(this, &GWLocation::_onSetLocationSucceeded),
                                   GWDelegate(this, &GWLocation::_onSetLocationFailed));
}

void GWLocation::_onSetLocationFailed(Object*) {
    // Clearing the tracker below may drop the last other reference to this object while its method
    // still runs.
    Ref<GWLocation> keep(this);
    GameweaveUserOptions::setUserDistanceUnit(1);
    GameweaveLocation::setUserLocation(nullptr);
}

}  // namespace gw
