#pragma once
// Joins the view layer to a drawing surface: the windows' views are drawn over each frame, after the
// game's own GL drawing and before the frame is shown, and the surface's touches enter the windows.
// The game's GL view is an ordinary view of the tree (GL-backed): it stays the bottom layer and gets
// the touches that nothing above it takes.
//
// Drawing goes through the compositor into a canvas of the display's size, uploaded as one texture
// and blended over the frame (premultiplied alpha). Frames with nothing of the view layer on screen
// skip all of it.

#include <GLES/gl.h>

#include "platform/media/DrawingSurface.h"
#include "platform/media/TouchEvent.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

class ScreenBridge : public TouchTarget {
public:
    // Installs itself as `surface`'s overlay, touch target and keyboard receiver (typing goes to the
    // editing text field). `surface` is not retained: it must
    // outlive the bridge, or the bridge must be destroyed first (which uninstalls it).
    explicit ScreenBridge(DrawingSurface& surface);
    ~ScreenBridge() override;
    ScreenBridge(const ScreenBridge&) = delete;
    ScreenBridge& operator=(const ScreenBridge&) = delete;

    // Brings the views' picture up to date without drawing it; answers whether it differs from the one
    // last laid over a frame (a view changed, or the views came or went). The next drawOverlay lays
    // this picture. A view that shows frames only when something changed asks this first.
    bool updateOverlay();
    // Draws the views over the frame bound now (the surface's overlay calls it).
    void drawOverlay();
    // Frames whose overlay was drawn (had something to show).
    long overlaysDrawn() const { return drawn_; }

    void touchesBegan(const std::vector<Touch>& touches, const TouchEvent& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const TouchEvent& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const TouchEvent& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const TouchEvent& event) override;

private:
    void route(const std::vector<Touch>& touches, TouchPhase phase);

    DrawingSurface& surface_;
    Canvas canvas_;
    CompositorCache cache_;  // what canvas_ and the texture show
    bool uploaded_ = false;  // the texture holds canvas_
    bool updated_ = false;   // updateOverlay ran since the last drawOverlay
    bool visible_ = false;   // the views show something (as of the last update)
    bool shown_ = false;     // the last frame drawn had the views over it
    GLuint texture_ = 0;
    int textureSize_ = 0;
    long drawn_ = 0;
};

}  // namespace gw
