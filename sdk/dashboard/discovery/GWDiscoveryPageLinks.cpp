/*
 * Makes the game description page through the loader, passing both values in a dictionary keyed by
 * setter name, so this area needs no header of that page's class.
 */
#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"

#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<ViewController> GWDiscoveryPageLinks::applicationDescription(const std::string& applicationId, const std::string& placement) {
    return GWControllerLoader::loadWithParamsDictionary(
        "ApplicationDescription", Value::dict({{"resourceId", Value(applicationId)}, {"appBannerPlacement", Value(placement)}}),
        nullptr);
}

}  // namespace gw
