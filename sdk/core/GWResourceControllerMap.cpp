/*
 * Finds a controller name by scanning the table from the front, so the first entry added for a
 * class hides any later duplicates.
 */
#include "sdk/core/GWResourceControllerMap.h"

namespace gw {

void GWResourceControllerMap::addResource(const GWResourceClass& resourceClass, std::string controllerName) {
    mDescriptions.push_back({resourceClass, std::move(controllerName)});
}

std::optional<std::string> GWResourceControllerMap::getControllerName(const GWResourceClass& resourceClass) const {
    for (const ResourceDescription& d : mDescriptions)
        if (d.resourceClass == resourceClass) return d.controllerName;
    return std::nullopt;
}

}  // namespace gw
