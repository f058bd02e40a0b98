#pragma once
// The phone's location services, as far as the SDK uses them: a manager that, once started, reports
// fixes or an error to its delegate. Linux has none, so the service here is a stand-in: it reports
// "not determined" (a started manager hears nothing, as while the phone waits for the player's answer)
// unless a position is given, by a test (LocationService::setPosition) or by the environment variable
// GW_LOCATION ("latitude,longitude" in degrees, read when the process first asks). A refusal
// (setDenied) reports the error kLocationErrorDenied to every manager that starts.
//
// Reports reach the delegate later on the main run loop, never inside startUpdatingLocation, and only
// while the manager is still updating and has a delegate. Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

// The phone's error codes: 0 the location is unknown for now, 1 the player refused location services.
inline constexpr int kLocationErrorUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;

struct Location {
    double latitude = 0;   // degrees, -90 to 90
    double longitude = 0;  // degrees, -180 to 180
    double horizontalAccuracy = 0;  // metres
    Date timestamp;
};

// The phone's numbering.
enum class LocationAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // A fix; `previous` is the manager's fix before it, if any.
    virtual void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& location,
                                                    const std::optional<Location>& previous) = 0;
    virtual void locationManagerDidFailWithError(LocationManager& manager, int code) = 0;
};

class LocationService {
public:
    static LocationService& shared();

    // Forgets the position and the refusal, and reads GW_LOCATION again.
    void reset();
    // Gives the position every started manager reports; nothing: "not determined" again. A position
    // outside the ranges of latitude and longitude, or not finite, is refused (false, logged).
    bool setPosition(const std::optional<Location>& position);
    void setDenied(bool denied);

    LocationAuthorization authorizationStatus() const;
    bool locationServicesEnabled() const { return true; }
    const std::optional<Location>& position() const { return mPosition; }
    bool isDenied() const { return mDenied; }

    // Reads "latitude,longitude" (degrees); nothing for text that is not two numbers in range.
    static std::optional<Location> parsePosition(const std::string& text);

private:
    LocationService();
    std::optional<Location> mPosition;
    bool mDenied = false;
};

class LocationManager : public Object {
public:
    // Not retained; the owner clears it before going.
    LocationManagerDelegate* delegate() const { return mDelegate; }
    void setDelegate(LocationManagerDelegate* delegate) { mDelegate = delegate; }
    // Metres; negative values ask for the best the device has.
    double desiredAccuracy() const { return mDesiredAccuracy; }
    void setDesiredAccuracy(double metres) { mDesiredAccuracy = metres; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return mUpdating; }
    // The last fix reported, if any.
    const std::optional<Location>& location() const { return mLocation; }

    std::string className() const override { return "LocationManager"; }

private:
    void report();

    LocationManagerDelegate* mDelegate = nullptr;  // not retained
    double mDesiredAccuracy = -1;
    bool mUpdating = false;
    std::optional<Location> mLocation;
};

}  // namespace gw
