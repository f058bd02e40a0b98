/*
 * Picks the picture an image view shows and works out where it goes. No timer advances the frames:
 * currentFrameIndex() derives the frame from the run loop's clock whenever it is asked, and
 * sizing, text and drawing all go through currentImage(). The one timer only ends a run with a
 * limited number of passes.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace gw {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(const Ref<Picture>& image)
    : ImageView(Rect(0, 0, image ? image->size().width : 0, image ? image->size().height : 0)) {
    image_ = image;
}

ImageView::~ImageView() {
    if (endTimer_) endTimer_->invalidate();
}

void ImageView::setAnimationImages(std::vector<Ref<Picture>> images) {
    // Stopping first drops an end timer whose delay was worked out from the old number of
    // pictures.
    stopAnimating();
    frames_ = std::move(images);
}

double ImageView::frameDuration() const {
    if (frames_.empty()) return 0;
    // With pictures present the result is above zero, so currentFrameIndex() can divide by it. A
    // duration of 2 over 4 pictures gives 0.5 each.
    return duration_ > 0 ? duration_ / frames_.size() : 1.0 / 30;
}

void ImageView::startAnimating() {
    if (frames_.empty()) return;
    // Cancels the end timer of an earlier run, which would otherwise cut the new one short.
    stopAnimating();
    animating_ = true;
    RunLoop& loop = RunLoop::main();
    startTime_ = loop.now();
    if (repeats_ > 0) {
        ImageView* raw = this;  // the timer dies with the view (see the destructor)
        // The delay is fixed at the start: 4 pictures at 0.5 seconds for 3 passes end after 6
        // seconds, even if the duration is changed meanwhile.
        endTimer_ = loop.performAfterDelay(frameDuration() * frames_.size() * repeats_, [raw] { raw->stopAnimating(); });
    }
}

void ImageView::stopAnimating() {
    animating_ = false;
    if (endTimer_) endTimer_->invalidate();
    endTimer_.reset();
}

int ImageView::currentFrameIndex() const {
    if (!animating_ || frames_.empty()) return -1;
    double elapsed = RunLoop::main().now() - startTime_;
    // The small addition keeps a quotient that rounding left just under a whole number from
    // showing the previous frame. At 2.6 seconds with 0.5 a frame, n is 5, and among 4 pictures
    // that is index 1.
    long long n = static_cast<long long>(std::floor(elapsed / frameDuration() + 1e-9));
    return int(n % static_cast<long long>(frames_.size()));
}

Picture* ImageView::currentImage() const {
    int i = currentFrameIndex();
    if (i >= 0) return frames_[size_t(i)].get();
    if (highlighted_ && highlightedImage_) return highlightedImage_.get();
    return image_.get();
}

Size ImageView::sizeThatFits(Size) const {
    Picture* img = currentImage();
    return img ? img->size() : Size{0, 0};
}

std::string ImageView::displayText() const {
    Picture* img = currentImage();
    if (!img || img->name().empty()) return {};
    auto slash = img->name().find_last_of('/');
    return slash == std::string::npos ? img->name() : img->name().substr(slash + 1);
}

void ImageView::draw(GraphicsContext& ctx, const Rect&) {
    if (Picture* img = currentImage()) drawImageInRect(ctx, *img, bounds(), contentMode());
}

void drawImageInRect(GraphicsContext& ctx, const Picture& img, const Rect& b, ContentMode mode) {
    Size s = img.size();
    // An empty picture has nothing to draw, and the aspect modes below divide by its size.
    if (s.width <= 0 || s.height <= 0) return;
    Rect dest = b;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: break;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // The smaller ratio fits the whole picture in, the larger covers the bounds. A 100 ×
            // 50 picture in 200 × 200 gets k = 2 (200 × 100, starting at y = 50) or k = 4 (400 ×
            // 200, starting at x = -100).
            double k = mode == ContentMode::ScaleAspectFit ? std::min(b.width() / s.width, b.height() / s.height)
                                                           : std::max(b.width() / s.width, b.height() / s.height);
            dest = Rect(b.midX() - s.width * k / 2, b.midY() - s.height * k / 2, s.width * k, s.height * k);
            break;
        }
        case ContentMode::Center:
            dest = Rect(std::round(b.midX() - s.width / 2), std::round(b.midY() - s.height / 2), s.width, s.height);
            break;
        case ContentMode::Top:  // at its own size against the top edge, centred horizontally
            dest = Rect(std::round(b.midX() - s.width / 2), b.y(), s.width, s.height);
            break;
        case ContentMode::Left:  // at its own size against the left edge, centred vertically
            dest = Rect(b.x(), std::round(b.midY() - s.height / 2), s.width, s.height);
            break;
        case ContentMode::TopLeft:  // at its own size in the top left corner
            dest = Rect(b.x(), b.y(), s.width, s.height);
            break;
    }
    ctx.drawImage(img, dest);
}

}  // namespace gw
