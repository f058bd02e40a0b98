#pragma once
// The picker as a page of its own, shown in a navigation stack (a modal page, or a large screen's
// popover): the pictures a source offers
// (ImagePicker::pictures) as a grid of thumbnails under the title "Photos" and a "Cancel" bar button,
// or the words "No Photos" when there are none. A tap on a thumbnail picks that picture. The
// completion runs once, later on the main run loop as ImagePicker::pick's does: Picked with the
// picture, Cancelled, or NotAvailable (at once) when the source is not there. Main thread only.

#include <vector>

#include "platform/photos/ImagePicker.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/ViewController.h"

namespace gw {

class ImagePickerController : public ViewController {
public:
    ImagePickerController(ImagePicker::Source source, ImagePicker::Completion completion);

    // Whether the player may edit (crop) the chosen picture. The stand-in has no editing step: with
    // editing allowed or not, a chosen picture is answered whole.
    bool allowsEditing() const { return mAllowsEditing; }
    void setAllowsEditing(bool allows) { mAllowsEditing = allows; }

    const std::vector<Ref<Picture>>& pictures() const { return mPictures; }
    // The thumbnails, in the pictures' order.
    const std::vector<Ref<Button>>& thumbnails() const { return mThumbnails; }
    void choose(size_t index);
    void cancel();

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void finish(ImagePicker::Outcome outcome, Ref<Picture> picture);

    ImagePicker::Source mSource;
    bool mAllowsEditing = false;
    ImagePicker::Completion mCompletion;  // emptied once it has run
    std::vector<Ref<Picture>> mPictures;
    std::vector<Ref<Button>> mThumbnails;
};

}  // namespace gw
