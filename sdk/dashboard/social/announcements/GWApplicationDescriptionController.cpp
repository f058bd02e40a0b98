/*
 * Builds the request for a game's description page on top of the general web page controller. The
 * game id goes into the path and the placement into a query parameter. Both can be set through the
 * factory or, by setter name, through performSetter().
 */
#include "sdk/dashboard/social/announcements/GWApplicationDescriptionController.h"

#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<GWApplicationDescriptionController> GWApplicationDescriptionController::applicationDescriptionForId(
    const std::string& resourceId, const std::string& appBannerPlacement) {
    auto page = dynamicRefCast<GWApplicationDescriptionController>(GWControllerLoader::load("ApplicationDescription", nullptr));
    if (!page) return nullptr;
    page->setResourceId(resourceId);
    page->setAppBannerPlacement(appBannerPlacement);
    return page;
}

// The id is inserted as it stands, so it must be set before the page loads: "42" gives
// "client_applications/42/application_descriptions.iphone".
std::string GWApplicationDescriptionController::getAction() {
    return "client_applications/" + mResourceId + "/application_descriptions.iphone";
}

std::vector<Ref<URLRequestParameter>> GWApplicationDescriptionController::getParameters() {
    if (mAppBannerPlacement.empty()) return {};
    return {URLRequestParameter::withValue("app_banner_placement", mAppBannerPlacement)};
}

// Returns true once one of the two names is handled; every other name is left to the base class.
bool GWApplicationDescriptionController::performSetter(const std::string& selector, const Value& value) {
    if (selector == "setResourceId") return setResourceId(value.asString()), true;
    if (selector == "setAppBannerPlacement") return setAppBannerPlacement(value.asString()), true;
    return GWWebViewController::performSetter(selector, value);
}

}  // namespace gw
