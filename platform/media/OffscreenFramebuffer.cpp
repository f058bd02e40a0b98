/*
 * Renders into a texture through the OES framebuffer extension and reads the result back as an
 * Image. The extension's entry points are looked up during construction and shared by the whole
 * process, so bindName() does nothing until a constructor has found them. The constructor and
 * read() put back the bindings they change and can run between other drawing, while bind() leaves
 * its binding in place for the draws that follow. Where the extension is absent, the object keeps
 * zero names and read() returns before touching GL.
 */
#include "platform/media/OffscreenFramebuffer.h"

#include <EGL/egl.h>
#include <GLES/glext.h>

#include <cstring>

#include "platform/media/GlTexture.h"

namespace gw {
namespace {

// Framebuffer objects are an extension of OpenGL ES 1.1, reached through EGL's lookup (which also
// serves contexts made by SDL, as they are EGL contexts too).
struct FboFunctions {
    PFNGLGENFRAMEBUFFERSOESPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC del = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC texture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status = nullptr;

    bool load() {
        gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        del = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
        bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        texture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
        status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
        return gen && del && bind && texture2D && status;
    }
};

FboFunctions& fbo() {
    static FboFunctions f;
    return f;
}

// Matches whole words of the space-separated list: a hit must begin at the list's start or after a
// space, and end at a space or the terminator. A longer name that merely contains `name` is passed
// over and the search goes on behind it. A null list counts as no extensions.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + n, name)) {
        bool startOk = p == all || p[-1] == ' ';
        bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

OffscreenFramebuffer::OffscreenFramebuffer(int width, int height, std::string* error)
    : width_(width), height_(height) {
    if (!hasExtension("GL_OES_framebuffer_object") || !fbo().load()) {
        if (error) *error = "the OpenGL ES driver has no framebuffer objects";
        return;
    }
    const bool npot = hasExtension("GL_OES_texture_npot") || hasExtension("GL_ARB_texture_non_power_of_two");
    // Without support for other sizes, a 480 × 320 frame gets a 512 × 512 texture; width_ and
    // height_ keep the frame's own size.
    textureWidth_ = npot ? width : GlTexture::powerOfTwoSide(width);
    textureHeight_ = npot ? height : GlTexture::powerOfTwoSide(height);

    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // Nearest: a window shows the frame enlarged by a whole factor and must keep it sharp.
    texture_ = GlTexture::createBound(textureWidth_, textureHeight_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    const GLuint previous = current();
    fbo().gen(1, &framebuffer_);
    fbo().bind(GL_FRAMEBUFFER_OES, framebuffer_);
    fbo().texture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture_, 0);
    GLenum status = fbo().status(GL_FRAMEBUFFER_OES);
    // The status query looks at the bound framebuffer, so the caller's binding comes back only
    // after it, and does so for an incomplete framebuffer too.
    fbo().bind(GL_FRAMEBUFFER_OES, previous);
    status_ = status;
    complete_ = status == GL_FRAMEBUFFER_COMPLETE_OES;
    if (!complete_ && error) *error = "incomplete framebuffer object, status " + std::to_string(status);
}

OffscreenFramebuffer::~OffscreenFramebuffer() {
    if (framebuffer_) {
        // Falls back to the window's framebuffer when this one is still bound, so the deleted name
        // is not left as the drawing target.
        if (current() == framebuffer_) fbo().bind(GL_FRAMEBUFFER_OES, 0);
        fbo().del(1, &framebuffer_);
    }
    if (texture_) glDeleteTextures(1, &texture_);
}

void OffscreenFramebuffer::bindName(GLuint name) {
    if (fbo().bind) fbo().bind(GL_FRAMEBUFFER_OES, name);
}

GLuint OffscreenFramebuffer::current() {
    // Stays 0 when the driver does not know the query.
    GLint name = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &name);
    return static_cast<GLuint>(name);
}

Image OffscreenFramebuffer::read() const {
    Image image(width_, height_);
    if (!complete_) return image;
    const GLuint previous = current();
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows must arrive without padding for the stride below to hold: under an alignment of 8, a
    // width of 3 would take 16 bytes a row instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bind();
    glFinish();
    std::vector<uint8_t> bottomUp(image.pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL rows run from the bottom; an Image's from the top.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // With a height of 320, image row 0 comes from GL row 319 and image row 319 from GL row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.pixel(0, y), bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * stride, stride);
    fbo().bind(GL_FRAMEBUFFER_OES, previous);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return image;
}

}  // namespace gw
