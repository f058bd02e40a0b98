/*
 * Opens an OpenGL ES 1 context without a window system and gives it the offscreen frame. Opening
 * goes through display, configuration, context, a pbuffer where needed, and frame, because later
 * steps use the handles of earlier ones. When a step fails the half-built surface is destroyed,
 * and its destructor releases what was gained so far. Surfaces share one EGL display, counted
 * under a mutex so that closing one does not end the others.
 */
#include "platform/media/HeadlessSurface.h"

#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

namespace gw {
namespace {

// Every headless surface shares the one surfaceless display; EGL hands out the same handle each time,
// so it is terminated only when the last surface lets go of it.
std::mutex gDisplayMutex;
int gDisplayUsers = 0;

// Matches whole space-separated words, since a plain substring search would accept longer names.
// Looking for EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by
// '_' and skipped, and the second is accepted.
bool hasToken(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
    }
    return false;
}

EGLDisplay acquireDisplay(std::string& why) {
    if (!hasToken(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "EGL cannot open platform displays";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    std::lock_guard lock(gDisplayMutex);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        why = "cannot initialise the surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    // Counted only after initialisation succeeds. A caller that fails gets EGL_NO_DISPLAY, for
    // which the destructor skips releaseDisplay, so the count stays balanced.
    ++gDisplayUsers;
    return display;
}

void releaseDisplay(EGLDisplay display) {
    std::lock_guard lock(gDisplayMutex);
    if (--gDisplayUsers == 0) eglTerminate(display);
}

}  // namespace

std::unique_ptr<DrawingSurface> HeadlessSurface::open(std::string* error) {
    std::unique_ptr<HeadlessSurface> s(new HeadlessSurface);
    auto fail = [&](const std::string& why) -> std::unique_ptr<DrawingSurface> {
        if (error) *error = "headless drawing surface: " + why;
        return nullptr;
    };
    std::string why;
    s->display_ = acquireDisplay(why);
    if (s->display_ == EGL_NO_DISPLAY) return fail(why);
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");

    // Pbuffer support is asked for up front because the configuration is chosen before it is known
    // whether the context needs a pbuffer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s->display_, configAttribs, &config, 1, &count) || count < 1)
        return fail("no EGL configuration for OpenGL ES 1 with 8-bit RGBA");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    s->context_ = eglCreateContext(s->display_, config, EGL_NO_CONTEXT, contextAttribs);
    if (s->context_ == EGL_NO_CONTEXT) return fail("cannot create an OpenGL ES 1 context");
    // The frame lives in a framebuffer object; a context needs no surface of its own where the driver
    // allows it, else a tiny pbuffer stands in for one.
    if (!hasToken(eglQueryString(s->display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s->pbuffer_ = eglCreatePbufferSurface(s->display_, config, pbufferAttribs);
        if (s->pbuffer_ == EGL_NO_SURFACE) return fail("cannot create a pbuffer");
    }
    if (!s->makeCurrent()) return fail("cannot make the context current");
    if (!s->createFrame(&why)) return fail(why);
    return s;
}

HeadlessSurface::~HeadlessSurface() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (context_ != EGL_NO_CONTEXT) {
        // The frame's GL objects must be deleted while their context is current. Left to the base
        // class destructor, that would happen after the context is gone.
        if (makeCurrent()) destroyFrame();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (pbuffer_ != EGL_NO_SURFACE) eglDestroySurface(display_, pbuffer_);
    releaseDisplay(display_);
}

bool HeadlessSurface::makeCurrent() {
    if (eglGetCurrentContext() == context_) return true;
    // A window's SDL context may have been current: EGL needs its API bound to switch.
    eglBindAPI(EGL_OPENGL_ES_API);
    // Without a pbuffer both surfaces are EGL_NO_SURFACE, which EGL accepts with a context only
    // under the surfaceless extension that open checks for.
    return eglMakeCurrent(display_, pbuffer_, pbuffer_, context_) == EGL_TRUE;
}

}  // namespace gw
