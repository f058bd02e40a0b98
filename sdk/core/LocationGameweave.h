#pragma once
// Distances between places the location services report.

#include "platform/location/LocationManager.h"

namespace gw {

struct LocationGameweave {
    // The distance in metres from `location` to `other` along the earth's surface (great circle over
    // the mean radius); the accuracies and times of the two fixes play no part.
    static double GWdistanceFromLocation(const Location& location, const Location& other);
};

}  // namespace gw
