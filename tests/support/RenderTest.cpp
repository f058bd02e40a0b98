/*
 * Opens a headless drawing surface, paints flat rectangles on it straight through GL and reads
 * presented frames back as images. The fixture opens its surface after the base class has set up
 * and closes it before the base class tears down, so the surface lives wholly inside the base's
 * environment.
 */
#include "tests/support/RenderTest.h"

#include <cstdlib>
#include <string>

#include "platform/media/GlStateGuard.h"
#include "tests/support/MesaAllocations.h"


namespace gw::test {

// The variable is set before the surface opens because Mesa looks at it while choosing a driver;
// the final 0 keeps a value that is already set.
std::unique_ptr<DrawingSurface> openSoftwareSurface(std::string* error) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    SurfaceOptions options;
    options.backend = SurfaceOptions::Choice::Headless;
    return DrawingSurface::open(options, error);
}

void RenderTest::SetUp() {
    PlatformTest::SetUp();
    std::string error;
    surface_ = openSoftwareSurface(&error);
    // A failed assertion leaves surface_ null and skips the test body, but TearDown still runs;
    // resetting the null pointer there does nothing.
    ASSERT_TRUE(surface_) << error;
}

void RenderTest::TearDown() {
    surface_.reset();
    PlatformTest::TearDown();
}

void RenderTest::fillRect(float x, float y, float w, float h, const uint8_t rgba[4]) {
    GlStateGuard guard;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is kHeight and top is 0, which turns GL's upward y axis into one that grows
    // downwards.
    glOrthof(0, DrawingSurface::kWidth, DrawingSurface::kHeight, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound, glVertexPointer would take `corners` as an offset into that buffer
    // instead of an address.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Strip order is top left, top right, bottom left, bottom right: x 10, y 20, w 30, h 40 gives
    // (10,20), (40,20), (10,60), (40,60).
    const GLfloat corners[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

Image clearedFrame(DrawingSurface& surface, float r, float g, float b) {
    // Mesa's software renderer keeps what its shader compiler allocates when an overlay's texture is
    // first drawn, beyond the process's end; that is not ours to report.
    MesaAllocations mesaKeepsItsCompilerState;
    surface.beginFrame();
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    surface.present();
    return surface.readFrame();
}

// The qualifier is needed, as the member's own name hides the free function here.
Image RenderTest::clearedFrame(float r, float g, float b) { return test::clearedFrame(*surface_, r, g, b); }

}  // namespace gw::test
