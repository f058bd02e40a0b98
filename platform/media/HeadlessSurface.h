#pragma once
// The headless back-end of the drawing surface: an OpenGL ES 1.1 context on Mesa's surfaceless EGL
// platform (no window system; llvmpipe renders in software where there is no GPU), drawing into the
// offscreen frame.

#include <EGL/egl.h>

#include <memory>
#include <string>

#include "platform/media/DrawingSurface.h"

namespace gw {

class HeadlessSurface : public DrawingSurface {
public:
    // Answers null with `error` (may be null) set when EGL, the surfaceless platform or an OpenGL ES 1
    // context is missing.
    static std::unique_ptr<DrawingSurface> open(std::string* error);
    ~HeadlessSurface() override;

    SurfaceBackend backend() const override { return SurfaceBackend::Headless; }
    int scale() const override { return 1; }
    bool makeCurrent() override;

private:
    HeadlessSurface() : DrawingSurface(1) {}

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface pbuffer_ = EGL_NO_SURFACE;  // only where the driver cannot go without a surface
};

}  // namespace gw
