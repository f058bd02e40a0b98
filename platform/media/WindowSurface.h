#pragma once
// The desktop back-end of the drawing surface: an SDL2 window with an OpenGL ES 1.1 context, showing
// the 480 × 320 frame enlarged by a whole factor with nearest filtering, so every frame pixel becomes a
// sharp square of scale × scale window pixels. Mouse (and, through SDL's mouse emulation, touch-screen)
// input becomes touches through the surface's TouchInput; closing the window stops the main run loop
// unless a close handler says otherwise.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/media/DrawingSurface.h"

struct SDL_Window;

namespace gw {

class WindowSurface : public DrawingSurface {
public:
    // Opens a window of 480·scale × 320·scale pixels on the display SDL finds (DISPLAY or
    // WAYLAND_DISPLAY), and starts pumping its events from a timer on the main run loop. Answers null
    // with `error` (may be null) set when there is no display or no OpenGL ES 1 context for it.
    static std::unique_ptr<DrawingSurface> open(int scale, const std::string& title, std::string* error);
    ~WindowSurface() override;

    SurfaceBackend backend() const override { return SurfaceBackend::Window; }
    int scale() const override { return scale_; }
    bool makeCurrent() override;
    bool pumpEvents() override;

    // Called once when the user closes the window; the default stops the main run loop. Replacing it
    // with an empty function only marks the window closed.
    void setCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
    bool isClosed() const { return closed_; }
    // Minimising the window resigns the application's activity and restoring it gives it back: each
    // change posts kApplicationWillResignActiveNotification or kApplicationDidBecomeActiveNotification.
    void setActive(bool active);
    bool isActive() const { return active_; }

protected:
    void show() override;

private:
    explicit WindowSurface(int scale);

    int scale_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool closed_ = false;
    bool active_ = true;
    std::function<void()> onClose_;
    Ref<Timer> pumpTimer_;
    double lastInputAt_ = 0;  // on the main loop's clock: when the window last had an event
};

}  // namespace gw
