#pragma once
// Draws the view trees of the application's windows, as the player sees them, over the game's GL
// frame. Views backed by the GL surface are not drawn: the frame beneath shows through them.
//
// The same code draws on screen (into a canvas that is laid over the GL frame before it is shown)
// and headless (into a canvas that tests compare with golden images).

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace gw {

class Compositor {
public:
    // Draws every visible window, back to front by level, into `canvas`, which covers the display
    // (Application::displaySize()) at `scale` pixels a point. What the canvas already holds (the GL
    // frame, or nothing) stays beneath. Runs pending layout first. Animations show their state at
    // the main loop's current time.
    static void renderWindows(Canvas& canvas, double scale = 1);
    // Draws `view` and its subviews with `context`, whose transform maps the view's superview space
    // (or, for a window, the display's window space) to the canvas.
    static void renderView(View& view, GraphicsContext& context);
    // Whether any visible window shows something of its own: a view that is not GL-backed and draws
    // more than a clear, empty plain view. The game's screen with no widgets up answers false.
    static bool hasVisibleContent();
};

}  // namespace gw
