#pragma once
// The drawing surface: an OpenGL ES 1.1 context and the phone's 480 × 320 landscape frame, in place of
// the phone's GL view layer. Two back-ends share this interface: a headless one (EGL without a window
// system; tests, CI, machines without a display) and a desktop window (SDL2) that shows the frame
// enlarged by a whole factor.
//
// A frame, raylib-style:
//     surface->beginFrame();   // context current, frame buffer bound, viewport 480 × 320
//     ...draw with OpenGL ES...
//     surface->present();      // overlay, then show (window) or keep (headless)
// readFrame() reads the last frame back. The frame is an offscreen framebuffer in both back-ends, so
// what the engine draws, what a test reads and what the window shows are the same pixels.
//
// Environment:
//   GW_SURFACE=headless|window   forces a back-end (otherwise: window when DISPLAY or WAYLAND_DISPLAY
//                                is set and a window opens, else headless)
//   GW_WINDOW_SCALE=n            window pixels per screen point, 1 to 8 (default 2)

#include <functional>
#include <memory>
#include <string>

#include <GLES/gl.h>

#include "platform/media/Image.h"
#include "platform/media/KeyEvent.h"
#include "platform/media/KeyboardInput.h"
#include "platform/media/TouchInput.h"

namespace gw {

class OffscreenFramebuffer;

enum class SurfaceBackend { Headless, Window };

struct SurfaceOptions {
    enum class Choice { Automatic, Headless, Window };
    Choice backend = Choice::Automatic;
    int scale = 0;                   // window pixels per point; 0 takes GW_WINDOW_SCALE or 2
    std::string title = "Brainloaf"; // the window's title
};

class DrawingSurface {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    // Drawn after the frame's own drawing and before it is shown or read, with the frame's framebuffer
    // bound, its viewport set and the surface's context current. It must leave the GL state as it found
    // it: OverlayPainter draws that way, and GlStateGuard helps code that calls GL itself.
    using Overlay = std::function<void(DrawingSurface&)>;

    // Opens a surface as `options` ask; its context is current afterwards. Answers null with `error`
    // (may be null) set when no back-end could be opened. With Automatic, a display that cannot be
    // used is logged and the headless back-end is used instead: no display is a normal condition.
    static std::unique_ptr<DrawingSurface> open(const SurfaceOptions& options, std::string* error);
    // Releases the context and the window. Main thread only, like every other operation.
    virtual ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    virtual SurfaceBackend backend() const = 0;
    // The frame's size in pixels: always 480 × 320.
    int width() const { return kWidth; }
    int height() const { return kHeight; }
    // Window pixels per frame pixel (1 when headless).
    virtual int scale() const = 0;

    // Makes this surface's context current on the calling thread; answers false when that fails.
    virtual bool makeCurrent() = 0;
    // The GL framebuffer that holds the frame: bind it to draw into the frame.
    GLuint framebuffer() const;
    // The frame's colour buffer (a texture); 0 without a frame.
    GLuint colorBuffer() const;
    // The driver's status of the frame's framebuffer when it was made: GL_FRAMEBUFFER_COMPLETE_OES,
    // else why the surface has no frame (0: no framebuffer objects at all).
    GLenum framebufferStatus() const { return frameStatus_; }

    // Makes the context current, binds the frame's framebuffer and sets the viewport to the frame.
    void beginFrame();
    // Ends the frame: draws the overlay, then shows the frame (window) and counts it.
    void present();
    // Frames presented so far.
    long frameCount() const { return frames_; }

    // The frame as 480 × 320 RGBA, rows from the top, bytes as the framebuffer holds them.
    Image readFrame();

    // One overlay at a time; an empty function removes it. See Overlay.
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    // Mouse and touch input of this surface, mapped to the phone's touches. The window feeds it from
    // its events; tests inject through it (headless surfaces have scale 1).
    TouchInput& touchInput() { return touches_; }
    // Typing as whole key presses (text, backspace, return) for the focused text entry, injected by
    // tests; the window's own keys arrive through the key handler below.
    KeyboardInput& keyboardInput() { return keys_; }

    // The window's keyboard: each key pressed or released goes to the handler (one at a time; an
    // empty function drops keys). The window feeds it from its events; tests inject through sendKey.
    using KeyHandler = std::function<void(const KeyEvent& event, bool pressed)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    void sendKey(const KeyEvent& event, bool pressed) {
        if (keyHandler_) keyHandler_(event, pressed);
    }

    // Handles pending window events (input, close, exposure); answers false once the window has been
    // closed. Headless surfaces have none and answer true. The window back-end also does this from a
    // run-loop timer of its own, so a running main loop needs no calls.
    virtual bool pumpEvents() { return true; }

protected:
    explicit DrawingSurface(int scale);
    // Creates the offscreen frame in the now-current context.
    bool createFrame(std::string* error);
    // Releases it; the context must be current.
    void destroyFrame();
    // The back-end's share of present(): put the frame on screen.
    virtual void show() {}
    OffscreenFramebuffer* frame() const { return frame_.get(); }

private:
    std::unique_ptr<OffscreenFramebuffer> frame_;
    Overlay overlay_;
    TouchInput touches_;
    KeyHandler keyHandler_;
    KeyboardInput keys_;
    long frames_ = 0;
    GLenum frameStatus_ = 0;
};

}  // namespace gw
