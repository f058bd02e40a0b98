#include "platform/photos/ImagePicker.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

ImagePicker& ImagePicker::shared() {
    static ImagePicker picker;
    return picker;
}

bool ImagePicker::isSourceTypeAvailable(Source source) const { return source == Source::Camera ? mCamera : mLibrary; }

void ImagePicker::pick(Source source, Completion completion) {
    Outcome outcome = Outcome::NotAvailable;
    Ref<Picture> picture;
    if (isSourceTypeAvailable(source)) {
        std::deque<Ref<Picture>>& queue = source == Source::Camera ? mCameraPicks : mLibraryPicks;
        if (queue.empty()) {
            outcome = Outcome::Cancelled;
        } else {
            outcome = Outcome::Picked;
            picture = queue.front();
            queue.pop_front();
        }
    }
    RunLoop::main().performAfterDelay(0, [completion = std::move(completion), outcome, picture] {
        if (completion) completion(outcome, picture);
    });
}

void ImagePicker::queuePick(Source source, Ref<Picture> picture) {
    (source == Source::Camera ? mCameraPicks : mLibraryPicks).push_back(std::move(picture));
}

void ImagePicker::reset() { *this = ImagePicker(); }

}  // namespace gw
