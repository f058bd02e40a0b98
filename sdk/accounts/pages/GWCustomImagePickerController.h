#pragma once
// The profile picture page's picker: the platform's picker page (the source's pictures, or "No
// Photos", and "Cancel") with editing allowed. Outside a popover it shows itself as a modal page of
// the root controller, in a navigation bar that carries its title and "Cancel", animated, and hides
// itself the same way. Main thread only.

#include "platform/photos/ImagePickerController.h"
#include "platform/ui/NavigationController.h"

namespace gw {

class GWCustomImagePickerController : public ImagePickerController {
public:
    GWCustomImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion);

    // Presented modally by the root controller, animated; nothing without a root controller.
    void show();
    // Dismissed by the root controller, animated, when it is the page shown.
    void hide();
    // Whether the root controller shows it now.
    bool isShown() const;
};

}  // namespace gw
