#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"

#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

namespace {

GWDiscoveryPageLinks::GameProfileShower& discoveryGameProfileShower() {
    static GWDiscoveryPageLinks::GameProfileShower shower;
    return shower;
}

}  // namespace

void GWDiscoveryPageLinks::installGameProfileShower(GameProfileShower shower) { discoveryGameProfileShower() = std::move(shower); }

bool GWDiscoveryPageLinks::showGameProfile(const std::string& clientApplicationId, GWUser* compareToUser) {
    if (!discoveryGameProfileShower()) return false;
    discoveryGameProfileShower()(clientApplicationId, compareToUser);
    return true;
}

Ref<ViewController> GWDiscoveryPageLinks::applicationDescription(const std::string& applicationId, const std::string& placement) {
    return GWControllerLoader::loadWithParamsDictionary(
        "ApplicationDescription", Value::dict({{"resourceId", Value(applicationId)}, {"appBannerPlacement", Value(placement)}}),
        nullptr);
}

}  // namespace gw
