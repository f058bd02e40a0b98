/*
 * Keeps two queues of pictures, one for the camera and one for the library, in a single
 * process-wide object. pick() and take() both remove from the queue that pictures() copies, so a
 * page showing those pictures and a direct pick draw on the same stock.
 */
#include "platform/photos/ImagePicker.h"

#include <algorithm>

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
    // Outcome and picture are settled before posting, so two picks in a row get successive
    // pictures even though neither completion has run yet.
    RunLoop::main().performAfterDelay(0, [completion = std::move(completion), outcome, picture] {
        if (completion) completion(outcome, picture);
    });
}

std::vector<Ref<Picture>> ImagePicker::pictures(Source source) const {
    if (!isSourceTypeAvailable(source)) return {};
    const std::deque<Ref<Picture>>& queue = source == Source::Camera ? mCameraPicks : mLibraryPicks;
    return {queue.begin(), queue.end()};
}

void ImagePicker::take(Source source, const Picture* picture) {
    std::deque<Ref<Picture>>& queue = source == Source::Camera ? mCameraPicks : mLibraryPicks;
    // Compares object identity, not content; a picture that is no longer queued changes nothing.
    auto it = std::find_if(queue.begin(), queue.end(), [picture](const Ref<Picture>& p) { return p.get() == picture; });
    if (it != queue.end()) queue.erase(it);
}

void ImagePicker::queuePick(Source source, Ref<Picture> picture) {
    (source == Source::Camera ? mCameraPicks : mLibraryPicks).push_back(std::move(picture));
}

// Completions already posted hold their own outcome and picture, so they still run.
void ImagePicker::reset() { *this = ImagePicker(); }

}  // namespace gw
