#include "sdk/accounts/pages/GWCustomImagePickerController.h"

#include "sdk/gameweave/GameweaveDashboardLaunch.h"

namespace gw {

GWCustomImagePickerController::GWCustomImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion)
    : ImagePickerController(source, std::move(completion)) {
    setAllowsEditing(true);
}

void GWCustomImagePickerController::show() {
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (!root || isShown()) return;
    root->presentModalViewController(make<NavigationController>(Ref<ViewController>(this)), true);
}

void GWCustomImagePickerController::hide() {
    if (isShown()) GameweaveDashboardLaunch::getRootController()->dismissModalViewController(true);
}

bool GWCustomImagePickerController::isShown() const {
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    NavigationController* stack = navigationController();
    return root && stack && root->modalViewController() == stack;
}

}  // namespace gw
