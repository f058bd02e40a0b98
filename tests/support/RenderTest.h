#pragma once
// The fixture of pixel tests: a PlatformTest with a headless drawing surface, current and ready to
// draw. Rendering is forced to Mesa's software renderer (unless the environment already says
// otherwise) so frames are the same on every machine.

#include <memory>
#include <string>

#include "platform/media/DrawingSurface.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

// A headless surface on Mesa's software renderer, as RenderTest has; null with `error` set when none
// opens. For fixtures that build on another base.
std::unique_ptr<DrawingSurface> openSoftwareSurface(std::string* error);
// One presented frame of `surface`: the game clears to (r, g, b), then whatever the surface lays over
// its frame is drawn, and the frame is read back. For fixtures that build on another base.
Image clearedFrame(DrawingSurface& surface, float r, float g, float b);

class RenderTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    DrawingSurface& surface() { return *surface_; }
    // Draws a flat-coloured rectangle in screen points (origin top left, y down) with the projection the
    // engine sets up, leaving texturing and the client arrays as it found them. For tests of the
    // surface itself; later pixel tests draw through the engine.
    void fillRect(float x, float y, float w, float h, const uint8_t rgba[4]);
    // One presented frame: the game clears to (r, g, b), then whatever the surface lays over its
    // frame (the view layer's windows) is drawn, and the frame is read back.
    Image clearedFrame(float r, float g, float b);

private:
    std::unique_ptr<DrawingSurface> surface_;
};

}  // namespace gw::test
