/*
 * Carries out the action behind a tapped notice. The factories only store what they are given;
 * respondToInput does the work, so a controller given by name is made at the tap, through
 * GWCoreHost, and not when the response is created. Targets and navigation controllers are plain
 * pointers and must still be alive at the tap.
 */
#include "sdk/core/banners/GWNotificationInputResponse.h"

#include "sdk/core/GWCoreHost.h"

namespace gw {

Ref<GWInputResponseOpenDashboard> GWInputResponseOpenDashboard::initWithTab(std::string tab, std::string controllerName) {
    auto response = make<GWInputResponseOpenDashboard>();
    response->mStartingTab = std::move(tab);
    response->mControllerName = std::move(controllerName);
    return response;
}

Ref<GWInputResponseOpenDashboard> GWInputResponseOpenDashboard::initWithTab(std::string tab,
                                                                            Ref<ViewController> controller) {
    auto response = make<GWInputResponseOpenDashboard>();
    response->mStartingTab = std::move(tab);
    response->mStartingController = std::move(controller);
    return response;
}

void GWInputResponseOpenDashboard::respondToInput() {
    GWCoreHost& host = GWCoreHost::current();
    // A controller already held wins over the name. When the host answers null nothing is kept, so
    // the next tap asks again.
    if (!mControllerName.empty() && !mStartingController) mStartingController = host.loadController(mControllerName);
    std::vector<Ref<ViewController>> controllers;
    // Without a controller the list stays empty and the host is still asked to open the tab.
    if (mStartingController) controllers.push_back(mStartingController);
    host.launchDashboard(mStartingTab, controllers);
}

Ref<GWInputResponsePerformSelector> GWInputResponsePerformSelector::responseWithSelector(Selector selector,
                                                                                         Object* target) {
    auto response = make<GWInputResponsePerformSelector>();
    response->mSelector = std::move(selector);
    response->mTarget = target;
    return response;
}

void GWInputResponsePerformSelector::respondToInput() {
    // Does nothing when either the operation or the target is missing.
    if (mSelector && mTarget) mSelector(mTarget);
}

Ref<GWInputResponsePushController> GWInputResponsePushController::responseWithControllerName(
    std::string controllerName, NavigationController* navController, bool showAsModal) {
    auto response = make<GWInputResponsePushController>();
    response->mControllerName = std::move(controllerName);
    response->mNavController = navController;
    response->mShowAsModal = showAsModal;
    return response;
}

void GWInputResponsePushController::respondToInput() {
    // Made anew on each response, unlike the dashboard response, which keeps its controller.
    Ref<ViewController> controller = GWCoreHost::current().loadController(mControllerName);
    if (!controller || !mNavController) return;
    if (mShowAsModal) mNavController->presentModalViewController(controller, true);
    else mNavController->pushViewController(controller, true);
}

}  // namespace gw
