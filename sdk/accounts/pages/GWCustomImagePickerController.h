#pragma once
// The profile picture page's picker: the platform's picker page (the source's pictures, or "No
// Photos", and "Cancel") with editing allowed. Outside a popover it shows itself in a navigation bar
// that carries its title and "Cancel", animated, and hides itself the same way: from 3.0 on as a modal
// page of the root controller; on an older system from a window of its own over the whole screen,
// with the status bar dressed for it and put back afterwards. Main thread only.

#include "platform/photos/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace gw {

class GWCustomImagePickerController : public ImagePickerController {
public:
    GWCustomImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion);

    // From 3.0 on: presented modally by the root controller, animated; nothing without a root
    // controller. Before: saves the status bar's hidden state, orientation and style, sets the style
    // 1 (not animated), hides the status bar unless the source is the camera (animated), turns to
    // portrait, and presents the picker, animated, from a plain page in a new window of the screen's
    // bounds made key and visible.
    void show();
    // Dismisses it the way show presented it: from 3.0 on by the root controller, animated. Before,
    // from its page at once, the window gives up being key (to the window that was key before), page
    // and window are let go, and the status bar's style (not animated), hidden state (animated) and
    // orientation are put back.
    void hide();
    // Whether it is shown now (by the root controller, or from its own window).
    bool isShown() const;

    // The pre-3.0 presentation: its page and window while shown, else null.
    ViewController* controllerFor2x() const { return mControllerFor2x.get(); }
    Window* windowFor2x() const { return mWindowFor2x.get(); }

private:
    void showFor2x();
    void hideFor2x();

    ImagePicker::Source mSourceType;
    Ref<ViewController> mControllerFor2x;
    Ref<Window> mWindowFor2x;
    Window* mKeyWindowBefore2x = nullptr;  // not retained; checked against the application's windows
    StatusBarStyle mStatusBarStyleFor2x = StatusBarStyle::Default;
    bool mStatusBarWasHiddenFor2x = false;
    InterfaceOrientation mStatusBarOrientationFor2x = InterfaceOrientation::Portrait;
};

}  // namespace gw
