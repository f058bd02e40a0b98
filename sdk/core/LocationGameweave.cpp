/*
 * Measures between two fixes by handing their coordinates, latitude first, to the map library's
 * distance function.
 */
#include "sdk/core/LocationGameweave.h"

#include "platform/maps/MapView.h"

namespace gw {

double LocationGameweave::GWdistanceFromLocation(const Location& location, const Location& other) {
    return mapDistanceInMetres({location.latitude, location.longitude}, {other.latitude, other.longitude});
}

}  // namespace gw
