/*
 * Picks a back-end for the drawing surface and runs the part of each frame that the back-ends
 * share. The choice comes from the options, then the environment, then from trying a window and
 * falling back to headless. The offscreen frame is made in a context that is already current;
 * beginFrame binds it for drawing, and present adds the overlay to that same frame before calling
 * the back-end's show.
 */
#include "platform/media/DrawingSurface.h"

#include <cstdlib>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/media/HeadlessSurface.h"
#include "platform/media/OffscreenFramebuffer.h"
#include "platform/media/WindowSurface.h"

namespace gw {
namespace {

constexpr int kDefaultScale = 2;
constexpr int kMaxScale = 8;

std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

// A scale given by the caller is clamped, while one from the environment is dropped when out of
// range: asking for 12 gives 8, but GW_WINDOW_SCALE=12 gives 2. Text without a leading number
// reads as 0 and also gives 2.
int chooseScale(int asked) {
    if (asked >= 1) return std::min(asked, kMaxScale);
    std::string_view s = env("GW_WINDOW_SCALE");
    int n = s.empty() ? 0 : std::atoi(std::string(s).c_str());
    return n >= 1 && n <= kMaxScale ? n : kDefaultScale;
}

SurfaceOptions::Choice chooseBackend(SurfaceOptions::Choice asked) {
    if (asked != SurfaceOptions::Choice::Automatic) return asked;
    std::string_view forced = env("GW_SURFACE");
    if (forced == "headless") return SurfaceOptions::Choice::Headless;
    if (forced == "window") return SurfaceOptions::Choice::Window;
    return SurfaceOptions::Choice::Automatic;
}

}  // namespace

std::unique_ptr<DrawingSurface> DrawingSurface::open(const SurfaceOptions& options, std::string* error) {
    const SurfaceOptions::Choice choice = chooseBackend(options.backend);
    if (choice == SurfaceOptions::Choice::Headless) return HeadlessSurface::open(error);
    const int scale = chooseScale(options.scale);
    if (choice == SurfaceOptions::Choice::Window) return WindowSurface::open(scale, options.title, error);

    if (!env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty()) {
        // The window's failure goes into a string of its own, so the caller's error is not filled
        // when the headless fallback succeeds.
        std::string why;
        if (auto window = WindowSurface::open(scale, options.title, &why)) return window;
        logf("No window (%s); drawing headless", why.c_str());
    }
    return HeadlessSurface::open(error);
}

DrawingSurface::DrawingSurface(int scale) : touches_(scale) {}

DrawingSurface::~DrawingSurface() = default;

bool DrawingSurface::createFrame(std::string* error) {
    frame_ = std::make_unique<OffscreenFramebuffer>(kWidth, kHeight, error);
    // Read before the reset below, so framebufferStatus() can still tell why there is no frame.
    frameStatus_ = frame_->status();
    if (!frame_->isComplete()) {
        frame_.reset();
        return false;
    }
    return true;
}

void DrawingSurface::destroyFrame() { frame_.reset(); }

GLuint DrawingSurface::framebuffer() const { return frame_ ? frame_->framebuffer() : 0; }
GLuint DrawingSurface::colorBuffer() const { return frame_ ? frame_->texture() : 0; }

void DrawingSurface::beginFrame() {
    makeCurrent();
    if (frame_) frame_->bind();
    glViewport(0, 0, kWidth, kHeight);
}

void DrawingSurface::present() {
    makeCurrent();
    // Drawing since beginFrame may have left another framebuffer bound, and the overlay must land
    // in the frame.
    if (frame_) frame_->bind();
    if (overlay_) {
        glViewport(0, 0, kWidth, kHeight);
        Overlay overlay = overlay_;  // it may replace itself
        overlay(*this);
    }
    show();
    ++frames_;
}

Image DrawingSurface::readFrame() {
    if (!frame_ || !makeCurrent()) return Image(kWidth, kHeight);
    return frame_->read();
}

}  // namespace gw
