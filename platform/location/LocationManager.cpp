/*
 * A process-wide service holds an optional position and a refusal flag, and managers read both to
 * decide what to tell their delegates. Starting a manager queues at most one report on the main
 * run loop, and the report reads the service again when it runs. A refusal takes precedence over a
 * position throughout.
 */
#include "platform/location/LocationManager.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

namespace {

bool inRange(const Location& l) {
    return std::isfinite(l.latitude) && std::isfinite(l.longitude) && std::fabs(l.latitude) <= 90.0 &&
           std::fabs(l.longitude) <= 180.0;
}

}  // namespace

// The service -----------------------------------------------------------------------------------------------

LocationService& LocationService::shared() {
    static LocationService service;
    return service;
}

LocationService::LocationService() { reset(); }

void LocationService::reset() {
    mDenied = false;
    mPosition.reset();
    const char* given = std::getenv("GW_LOCATION");
    if (!given || !*given) return;
    mPosition = parsePosition(given);
    if (!mPosition) logf("Location: GW_LOCATION \"%s\" is not \"latitude,longitude\" in degrees; ignored", given);
}

bool LocationService::setPosition(const std::optional<Location>& position) {
    if (position && !inRange(*position)) {
        logf("Location: a position outside the globe was refused");
        return false;
    }
    mPosition = position;
    return true;
}

void LocationService::setDenied(bool denied) { mDenied = denied; }

LocationAuthorization LocationService::authorizationStatus() const {
    // The refusal leaves the position stored, so lifting it with a position set answers Authorized
    // again.
    if (mDenied) return LocationAuthorization::Denied;
    return mPosition ? LocationAuthorization::Authorized : LocationAuthorization::NotDetermined;
}

std::optional<Location> LocationService::parsePosition(const std::string& text) {
    std::istringstream in(text);
    // The classic locale keeps the decimal point a dot, whatever the global locale is.
    in.imbue(std::locale::classic());
    Location l;
    char comma = 0;
    if (!(in >> l.latitude >> comma >> l.longitude) || comma != ',') return std::nullopt;
    in >> std::ws;
    // Trailing text is refused: "48.1,11.5x" stops before the x, short of the end, while trailing
    // blanks pass.
    if (!in.eof() || !inRange(l)) return std::nullopt;
    return l;
}

// Managers -------------------------------------------------------------------------------------------------

void LocationManager::startUpdatingLocation() {
    if (mUpdating) return;
    mUpdating = true;
    const LocationService& service = LocationService::shared();
    if (!service.isDenied() && !service.position()) return;  // not determined: nothing to tell
    // The captured reference keeps the manager alive until the report runs; the last argument is
    // the key by which stopUpdatingLocation cancels it.
    Ref<LocationManager> self(this);
    RunLoop::main().performAfterDelay(0, [self] { self->report(); }, this);
}

void LocationManager::stopUpdatingLocation() {
    mUpdating = false;
    RunLoop::main().cancelPerforms(this);
}

void LocationManager::report() {
    // The delegate may have been cleared since the report was queued.
    if (!mUpdating || !mDelegate) return;
    const LocationService& service = LocationService::shared();
    if (service.isDenied()) {
        mDelegate->locationManagerDidFailWithError(*this, kLocationErrorDenied);
        return;
    }
    if (!service.position()) return;
    std::optional<Location> previous = mLocation;
    Location fix = *service.position();
    fix.timestamp = Date::now();
    // Stored before the delegate is called, so location() already answers the new fix inside the
    // callback.
    mLocation = fix;
    mDelegate->locationManagerDidUpdateToLocation(*this, fix, previous);
}

}  // namespace gw
