/*
 * Plays a picture sequence by swapping the image of one image view from a repeating timer. The
 * paths, orientation and frame duration are set first; loadView then checks them, builds the
 * turned view and shows frame 0, and the timer steps through the rest. The end of a run posts the
 * stop notification and, if repeats are left, starts another run. animationStep holds the frame
 * the next tick will show.
 */
#include "game/app/ImageAnimatorViewController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Picture.h"

namespace gw {

namespace {

// The animator's set-up is the application's own fixed configuration: a check that fails is a fault
// of the program, which stops with the check's message.
void animatorRequire(bool holds, const char* message) {
    if (holds) return;
    gw::logLine(message);
    std::abort();
}

}  // namespace

std::vector<std::string> ImageAnimatorViewController::arrayWithNumberedNames(const std::string& prefix, int first,
                                                                             int last, const char* suffixFormat) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char suffix[64];
        // The format must take exactly one int: "cp", 1 and "%02i.png" give "cp01.png". A suffix
        // longer than 63 characters is cut off.
        std::snprintf(suffix, sizeof suffix, suffixFormat, i);
        names.push_back(prefix + suffix);
    }
    return names;
}

std::vector<std::string> ImageAnimatorViewController::arrayWithResourcePrefixedURLs(
    const std::vector<std::string>& names) {
    std::vector<std::string> urls;
    for (const std::string& name : names) urls.push_back(Paths::bundleResourcePath(name, ""));
    return urls;
}

ImageAnimatorViewController::~ImageAnimatorViewController() {
    // The timer's callback holds a plain pointer to this object, so the timer must not fire after
    // destruction.
    if (animationTimer) animationTimer->invalidate();
}

void ImageAnimatorViewController::setAnimationURLs(const std::vector<std::string>& urls) {
    animationURLs = urls;
    animationData.clear();
    for (const std::string& url : urls) {
        std::ifstream in(url, std::ios::binary);
        // A file that cannot be read still adds an empty entry, which keeps the indices of
        // animationData in step with animationURLs.
        animationData.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

void ImageAnimatorViewController::loadView() {
    const Rect frame = Application::shared().applicationFrame();
    auto view = make<View>(frame);
    animatorRequire(animationOrientation == 0 || animationOrientation == 2 || animationOrientation == 3,
                    "Unsupported animationOrientation");
    if (animationOrientation == 0) rotateToPortrait(*view);
    if (animationOrientation == 2) rotateToLandscape(*view);
    if (animationOrientation == 3) rotateToLandscapeRight(*view);
    animatorRequire(!animationURLs.empty(), "animationURLs was not defined");
    animatorRequire(!animationData.empty(), "animationData was not defined");
    animatorRequire(animationFrameDuration != 0, "animationFrameDuration was not defined");
    imageView = make<ImageView>(view->bounds());
    view->addSubview(imageView.get());
    setView(view);
    animationNumFrames = static_cast<int>(animationURLs.size());
    animationDuration = animationNumFrames * animationFrameDuration;
    // Needs imageView and animationNumFrames, both set above. As frame 0 is now on screen, the
    // first tick goes on with frame 1.
    animationShowFrame(0);
    animationStep = 1;
}

namespace {

// The frames are landscape pictures: the view is turned by `angle` to show them across the portrait
// window, about its centre.
void turnAnimatorView(View& view, double angle) {
    const Rect frame = view.frame();
    const Point centre = view.center();
    // Width and height are swapped so that the turned view fills the old area: a 320 x 480 frame
    // gets 480 x 320 bounds, which cover 320 x 480 again after a quarter turn.
    view.setBounds(Rect(0, 0, frame.size.height, frame.size.width));
    view.setCenter(centre);
    view.setTransform(AffineTransform::rotation(angle));
}

}  // namespace

void ImageAnimatorViewController::rotateToPortrait(View& view) { view.setTransform(AffineTransform()); }
void ImageAnimatorViewController::rotateToLandscape(View& view) { turnAnimatorView(view, std::numbers::pi / 2); }
void ImageAnimatorViewController::rotateToLandscapeRight(View& view) { turnAnimatorView(view, -std::numbers::pi / 2); }

void ImageAnimatorViewController::startAnimating() {
    // Asking for the view runs loadView if it has not run yet. Without it animationNumFrames would
    // still be 0 and the first tick would end the run.
    view();
    animationTimer = RunLoop::current().scheduleTimer(animationFrameDuration, true,
                                                       [this](Timer&) { animationTimerCallback(); });
    startAnimationCallback();
}

void ImageAnimatorViewController::startAnimationCallback() {
    NotificationCenter::defaultCenter().post("ImageAnimatorDidStartNotification", this);
}

void ImageAnimatorViewController::didReceiveMemoryWarning() {
    if (isAnimating()) stopAnimating();
    animationURLs.clear();
    animationData.clear();
}

void ImageAnimatorViewController::stopAnimating() {
    if (animationTimer) animationTimer->invalidate();
    // isAnimating and the guard in the timer callback both read a null timer as stopped.
    animationTimer = nullptr;
    animationStep = 0;
}

void ImageAnimatorViewController::animationShowFrame(int index) {
    // Both limits are needed: the frame count is fixed in loadView, while a memory warning can
    // empty animationData afterwards.
    if (index < 0 || index >= animationNumFrames || static_cast<size_t>(index) >= animationData.size()) return;
    shownFrame_ = index;
    if (imageView) imageView->setImage(Picture::decode(animationData[static_cast<size_t>(index)]));
}

void ImageAnimatorViewController::animationTimerCallback() {
    if (!animationTimer) return;
    animationShowFrame(animationStep);
    animationStep += 1;
    // With 17 frames, ticks 1 to 16 show frames 1 to 16. Tick 17 asks for frame 17, which is
    // ignored, and raises the step to 18, which ends the run. The last frame therefore stays up
    // for a full frame duration.
    if (animationStep > animationNumFrames) endAnimationCallback();
}

void ImageAnimatorViewController::endAnimationCallback() {
    // Stopping first means observers see the animator as idle, and a repeat starts with a new
    // timer from step 0.
    stopAnimating();
    Ref<ImageAnimatorViewController> keep(this);  // an observer may let go of the animator
    NotificationCenter::defaultCenter().post("ImageAnimatorDidStopNotification", this);
    // The count is of extra runs: 0 plays once, 2 plays three times, and each run posts its own
    // start and stop notifications.
    if (animationRepeatCount > 0) {
        animationRepeatCount -= 1;
        startAnimating();
    }
}

}  // namespace gw
