#pragma once
// A view that shows a picture, or plays a sequence of pictures at a frame rate.

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Picture.h"
#include "platform/ui/View.h"

namespace gw {

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // A view of the picture's own size at the origin.
    explicit ImageView(const Ref<Picture>& image);
    ~ImageView() override;

    Picture* image() const { return image_.get(); }
    void setImage(const Ref<Picture>& image) { image_ = image; }
    Picture* highlightedImage() const { return highlightedImage_.get(); }
    void setHighlightedImage(const Ref<Picture>& image) { highlightedImage_ = image; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }

    // The sequence played by startAnimating(). Setting it stops a running sequence.
    const std::vector<Ref<Picture>>& animationImages() const { return frames_; }
    void setAnimationImages(std::vector<Ref<Picture>> images);
    // Seconds for one pass; 0 means one thirtieth of a second a picture.
    double animationDuration() const { return duration_; }
    void setAnimationDuration(double seconds) { duration_ = seconds; }
    // Passes to play; 0 plays until stopped.
    int animationRepeatCount() const { return repeats_; }
    void setAnimationRepeatCount(int count) { repeats_ = count < 0 ? 0 : count; }
    // Plays the sequence on the main run loop's clock. Nothing without pictures.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The picture shown now: the sequence's current frame while animating, else the (highlighted)
    // image.
    Picture* currentImage() const;
    // Index of the sequence's current frame, or -1 when not animating.
    int currentFrameIndex() const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override;

private:
    double frameDuration() const;
    Ref<Picture> image_, highlightedImage_;
    bool highlighted_ = false;
    std::vector<Ref<Picture>> frames_;
    double duration_ = 0;
    int repeats_ = 0;
    bool animating_ = false;
    double startTime_ = 0;
    Ref<Timer> endTimer_;
};

// Draws `image` into `bounds` as `mode` asks (used by image views and buttons).
void drawImageInRect(GraphicsContext& context, const Picture& image, const Rect& bounds, ContentMode mode);

}  // namespace gw
