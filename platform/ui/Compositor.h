#pragma once
// Draws the view trees of the application's windows, as the player sees them, over the game's GL
// frame. Views backed by the GL surface are not drawn: the frame beneath shows through them.
//
// The same code draws on screen (into a canvas that is laid over the GL frame before it is shown)
// and headless (into a canvas that tests compare with golden images).

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace gw {

// A view's content as the compositor last drew it (see Layer::contents): the pixels of its layer and
// the record of the drawing that made them.
struct LayerContents {
    LayerContents(int width, int height) : pixels(width, height) {}
    DrawingRecord record;
    Canvas pixels;
};

// What renderWindowsIfChanged keeps between frames: the record of the drawing it last made.
struct CompositorCache {
    bool valid = false;
    DrawingRecord record;
    int width = 0, height = 0;
};

class Compositor {
public:
    // Draws every visible window, back to front by level, into `canvas`, which covers the display
    // (Application::displaySize()) at `scale` pixels a point. What the canvas already holds (the GL
    // frame, or nothing) stays beneath. Runs pending layout first. Animations show their state at
    // the main loop's current time.
    static void renderWindows(Canvas& canvas, double scale = 1);
    // renderWindows over a clear `canvas`, unless the windows would draw exactly what they drew at the
    // last call with `cache`: then `canvas` is left as that call left it, so the caller must keep it
    // untouched between calls. Answers whether it drew. A walk of the views that records their
    // drawing operations without drawing decides, so a still screen costs that walk, not its pixels.
    static bool renderWindowsIfChanged(Canvas& canvas, double scale, CompositorCache& cache);
    // Draws `view` and its subviews with `context`, whose transform maps the view's superview space
    // (or, for a window, the display's window space) to the canvas.
    static void renderView(View& view, GraphicsContext& context);
    // Whether any visible window shows something of its own: a view that is not GL-backed and draws
    // more than a clear, empty plain view. The game's screen with no widgets up answers false.
    static bool hasVisibleContent();
};

}  // namespace gw
