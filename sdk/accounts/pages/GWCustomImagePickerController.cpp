/*
 * Presents the picker inside a new navigation controller and takes it down again, by one of two
 * routes. The system version is asked only in show; from then on a non-null mControllerFor2x tells
 * hide and isShown that the picker stands in its own window. On that route the picker owns the
 * page that presents it, and hideFor2x ends this by letting page and window go.
 */
#include "sdk/accounts/pages/GWCustomImagePickerController.h"

#include <algorithm>

#include "sdk/core/GWSystemVersion.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"

namespace gw {

GWCustomImagePickerController::GWCustomImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion)
    : ImagePickerController(source, std::move(completion)), mSourceType(source) {
    setAllowsEditing(true);
}

void GWCustomImagePickerController::show() {
    // A second call must not wrap a picker that is already on screen in another navigation
    // controller.
    if (isShown()) return;
    if (!is3PointOhSystemVersion()) {
        showFor2x();
        return;
    }
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (!root) return;
    root->presentModalViewController(make<NavigationController>(Ref<ViewController>(this)), true);
}

void GWCustomImagePickerController::hide() {
    if (mControllerFor2x) {
        hideFor2x();
        return;
    }
    // Without a page of its own, isShown is true only if there is a root controller, so the
    // pointer needs no check here.
    if (isShown()) GameweaveDashboardLaunch::getRootController()->dismissModalViewController(true);
}

bool GWCustomImagePickerController::isShown() const {
    NavigationController* stack = navigationController();
    if (!stack) return false;
    // Comparing with the picker's own stack, not just with null, keeps hide from dismissing a
    // modal page that something else presented.
    if (mControllerFor2x) return mControllerFor2x->modalViewController() == stack;
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    return root && root->modalViewController() == stack;
}

void GWCustomImagePickerController::showFor2x() {
    Application& app = Application::shared();
    // The three values have to be read before the setters below overwrite them, as hideFor2x puts
    // back what is stored here.
    mStatusBarWasHiddenFor2x = app.isStatusBarHidden();
    mStatusBarOrientationFor2x = app.statusBarOrientation();
    mStatusBarStyleFor2x = app.statusBarStyle();
    app.setStatusBarStyle(StatusBarStyle::BlackOpaque, false);
    if (mSourceType != ImagePicker::Source::Camera) app.setStatusBarHidden(true, StatusBarAnimation::Fade);
    app.setStatusBarOrientation(InterfaceOrientation::Portrait);

    const Size screen = Application::screenSize();
    const Rect bounds(0, 0, screen.width, screen.height);
    mControllerFor2x = make<ViewController>();
    auto plain = make<View>(bounds);
    plain->setBackgroundColor(Color::clear());
    mControllerFor2x->setView(plain);
    // Read before makeKeyAndVisible, after which the answer would be the new window itself.
    mKeyWindowBefore2x = app.keyWindow();
    mWindowFor2x = make<Window>(bounds);
    mWindowFor2x->setRootViewController(mControllerFor2x);
    mWindowFor2x->makeKeyAndVisible();
    mControllerFor2x->presentModalViewController(make<NavigationController>(Ref<ViewController>(this)), true);
}

void GWCustomImagePickerController::hideFor2x() {
    Ref<GWCustomImagePickerController> keep(this);   // the stack that holds it goes with the dismissal
    // At once: the window it is shown in goes right after.
    mControllerFor2x->dismissModalViewController(false);
    // The window gives up being key to the one that was key before it, when that one is still there.
    const auto& windows = Application::shared().windows();
    // The pointer may be stale by now, so it is only compared by address and is used only once
    // found in the list.
    Window* before = mKeyWindowBefore2x;
    mKeyWindowBefore2x = nullptr;
    if (before && std::find(windows.begin(), windows.end(), before) != windows.end()) before->makeKey();
    mWindowFor2x->setHidden(true);
    mWindowFor2x.reset();
    mControllerFor2x.reset();

    Application& app = Application::shared();
    app.setStatusBarStyle(mStatusBarStyleFor2x, false);
    app.setStatusBarHidden(mStatusBarWasHiddenFor2x, StatusBarAnimation::Fade);
    app.setStatusBarOrientation(mStatusBarOrientationFor2x);
}

}  // namespace gw
