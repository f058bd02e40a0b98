#pragma once
// The phone's photo library and camera, as a stand-in for choosing a profile picture: Linux has no
// camera, and no photo library of the phone's kind. By default the camera is not available (picking
// from it fails at once with NotAvailable) and the photo library is available but empty, so the
// player can only cancel: a pick ends Cancelled. Tests give the camera, put
// pictures in the library and choose what the next pick answers.
//
// Completions run later on the main run loop, never inside the call. Main thread only.

#include <deque>
#include <functional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Picture.h"

namespace gw {

class ImagePicker {
public:
    enum class Source { PhotoLibrary, Camera };
    enum class Outcome { Picked, Cancelled, NotAvailable };
    using Completion = std::function<void(Outcome outcome, Ref<Picture> picture)>;

    static ImagePicker& shared();

    bool isSourceTypeAvailable(Source source) const;
    // Lets the player choose a picture from `source`: the next picture queued for it (Picked), else
    // Cancelled; NotAvailable when the source is not there.
    void pick(Source source, Completion completion);

    // The pictures `source` offers now (empty when it is not there), in the order picks answer them.
    std::vector<Ref<Picture>> pictures(Source source) const;
    // The player chose `picture` among them: it answers no later pick.
    void take(Source source, const Picture* picture);

    // Filling, for tests --------------------------------------------------------
    void setCameraAvailable(bool available) { mCamera = available; }
    void setLibraryAvailable(bool available) { mLibrary = available; }
    // The next pick from `source` answers `picture`.
    void queuePick(Source source, Ref<Picture> picture);
    // No camera, an empty library.
    void reset();

private:
    bool mCamera = false;
    bool mLibrary = true;
    std::deque<Ref<Picture>> mLibraryPicks;
    std::deque<Ref<Picture>> mCameraPicks;
};

}  // namespace gw
