/*
 * Draws each rectangle or picture as a four-corner triangle strip over whatever is in the bound
 * framebuffer. Both calls open a GlStateGuard before prepare() changes anything, then set up
 * texturing their own way, since prepare() leaves that open. Colours reach the blender
 * premultiplied. Pictures share one texture, whose storage is kept from call to call while its
 * size fits.
 */
#include "platform/media/OverlayPainter.h"

#include "platform/media/DrawingSurface.h"
#include "platform/media/GlStateGuard.h"
#include "platform/media/GlTexture.h"

namespace gw {
namespace {

// The screen's projection and blending for premultiplied source-over; the caller's guard restores all.
void prepare() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y = 0 is the upper edge and y grows downwards.
    glOrthof(0, DrawingSurface::kWidth, DrawingSurface::kHeight, 0, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, DrawingSurface::kWidth, DrawingSurface::kHeight);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG}) glDisable(cap);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With a buffer bound, the corner arrays' addresses would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

OverlayPainter::~OverlayPainter() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void OverlayPainter::fillRect(float x, float y, float w, float h, const uint8_t rgba[4]) {
    GlStateGuard guard;
    prepare();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLfloat a = rgba[3] / 255.0f;
    // Blending adds the source colour unscaled, so alpha is multiplied in here: {255, 0, 0, 128}
    // becomes about (0.5, 0, 0, 0.5).
    glColor4f(rgba[0] / 255.0f * a, rgba[1] / 255.0f * a, rgba[2] / 255.0f * a, a);
    const GLfloat corners[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void OverlayPainter::drawImage(const Image& image, float x, float y, float w, float h, bool linear) {
    if (image.empty()) return;
    GlStateGuard guard;
    prepare();
    if (!texture_) glGenTextures(1, &texture_);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Power-of-two storage works on every OpenGL ES 1 driver; the picture fills its top-left part.
    const int tw = GlTexture::powerOfTwoSide(image.width);
    const int th = GlTexture::powerOfTwoSide(image.height);
    // Storage is reallocated only when the rounded size changes; a 100 × 60 and a 120 × 50 picture
    // both use 128 × 64.
    if (tw != textureWidth_ || th != textureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        textureWidth_ = tw;
        textureHeight_ = th;
    }
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    GlTexture::setSampling(linear);
    // The texel replaces the current colour, so a colour left by fillRect() or the engine does not
    // tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The share of the texture the picture covers: 100 × 60 in 128 × 64 gives u = 0.78125 and v =
    // 0.9375.
    const GLfloat u = static_cast<GLfloat>(image.width) / tw;
    const GLfloat v = static_cast<GLfloat>(image.height) / th;
    const GLfloat corners[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    const GLfloat texCoords[] = {0, 0, u, 0, 0, v, u, v};  // image rows run from the top, like y here
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace gw
