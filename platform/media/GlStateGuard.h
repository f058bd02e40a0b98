#pragma once
// Saves the OpenGL ES 1.1 state that drawing on top of a frame touches and puts it back on
// destruction. The engine caches what it has enabled and bound, so anything the surface or an overlay
// draws between the engine's frames must leave that state exactly as it found it.
//
// Covered: the enabled capabilities a 2D renderer changes (blend, texturing, scissor, depth, alpha
// test, cull, lighting, fog), the blend function, the client arrays and their pointers, the bound
// texture and array buffer, the texture environment mode, the current colour, the viewport, the
// three matrices and the matrix mode. Texture unit 0 only.

#include <GLES/gl.h>

namespace gw {

class GlStateGuard {
public:
    // A context must be current, and stay current until the guard is destroyed.
    GlStateGuard();
    ~GlStateGuard();
    GlStateGuard(const GlStateGuard&) = delete;
    GlStateGuard& operator=(const GlStateGuard&) = delete;

private:
    struct Array {
        GLboolean enabled;
        GLint size, type, stride, buffer;
        void* pointer;
    };
    static constexpr GLenum kCaps[] = {GL_BLEND,       GL_TEXTURE_2D, GL_SCISSOR_TEST, GL_DEPTH_TEST,
                                       GL_ALPHA_TEST,  GL_CULL_FACE,  GL_LIGHTING,     GL_FOG};
    GLboolean caps_[sizeof kCaps / sizeof kCaps[0]];
    GLint blendSrc_, blendDst_;
    Array vertex_, texCoord_, color_;
    GLboolean normalArray_;
    GLint texture_, arrayBuffer_, texEnvMode_, matrixMode_;
    GLfloat color4_[4];
    GLint viewport_[4];
    GLfloat projection_[16], modelView_[16], textureMatrix_[16];
};

}  // namespace gw
