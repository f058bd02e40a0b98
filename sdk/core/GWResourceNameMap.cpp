/*
 * Keeps name and class pairs in the order they were added and finds a class by scanning from the
 * front.
 */
#include "sdk/core/GWResourceNameMap.h"

namespace gw {

void GWResourceNameMap::addResource(std::string name, GWResourceClass resourceClass) {
    mDescriptions.push_back({std::move(name), std::move(resourceClass)});
}

GWResourceClass GWResourceNameMap::getTypeNamed(const std::string& name) const {
    for (const ResourceDescription& d : mDescriptions)
        if (d.name == name) return d.resourceClass;
    return {};
}

}  // namespace gw
