#pragma once
// The intro's image-sequence player: shows numbered bundle pictures one after another from a
// repeating timer on the main run loop, posting "ImageAnimatorDidStartNotification" when it starts
// and "ImageAnimatorDidStopNotification" one tick after the last frame (the animator as sender).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace gw {

class ImageAnimatorViewController : public ViewController {
public:
    // The names prefix + format(number) for each number from `first` to `last`.
    static std::vector<std::string> arrayWithNumberedNames(const std::string& prefix, int first, int last,
                                                           const char* suffixFormat);
    // The bundle path of each name (names carry their own extension). A missing file gives an empty
    // path, whose frame is then blank.
    static std::vector<std::string> arrayWithResourcePrefixedURLs(const std::vector<std::string>& names);

    ~ImageAnimatorViewController() override;

    // Keeps the paths and reads every file's bytes, in order.
    void setAnimationURLs(const std::vector<std::string>& urls);
    // The view: the screen's frame turned for `animationOrientation` (0 none, 2 +90°, 3 -90°), with
    // an image view showing frame 0. The set-up is the application's own: an orientation other than 0,
    // 2 or 3, no URLs, no frame data or a frame duration of 0 stop the program with the check's
    // message ("Unsupported animationOrientation", "animationURLs was not defined", ...).
    void loadView() override;
    // Turn `view` for the pictures: none, +90° (landscape) and -90° (landscape right).
    static void rotateToPortrait(View& view);
    static void rotateToLandscape(View& view);
    static void rotateToLandscapeRight(View& view);
    // Starts the timer and posts the start notification.
    void startAnimating();
    void startAnimationCallback();
    // Stops the timer; the next frame is frame 0.
    void stopAnimating();
    bool isAnimating() const { return bool(animationTimer); }
    // Shows frame `index`; an index outside the frames is ignored.
    void animationShowFrame(int index);
    void animationTimerCallback();
    void endAnimationCallback();
    // Stops, and lets go of the paths and the frames' bytes.
    void didReceiveMemoryWarning() override;
    // The frame shown last (-1 before any), for tests.
    int shownFrame() const { return shownFrame_; }

    std::vector<std::string> animationURLs;
    double animationFrameDuration = 0;   // seconds per frame
    int animationNumFrames = 0;
    int animationRepeatCount = 0;
    int animationOrientation = 0;
    Ref<ImageView> imageView;
    std::vector<std::vector<uint8_t>> animationData;
    Ref<Timer> animationTimer;
    int animationStep = 0;
    double animationDuration = 0;

private:
    int shownFrame_ = -1;
};

}  // namespace gw
