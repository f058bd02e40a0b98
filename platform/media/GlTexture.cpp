/*
 * Creates textures and sets their sampling; the settings go to whichever texture is bound, so
 * createBound binds the new name first.
 */
#include "platform/media/GlTexture.h"

namespace gw {

// Doubles from the starting value, so `least` should itself be a power of two: side 480 gives 512,
// and side 20 with least 64 gives 64.
int GlTexture::powerOfTwoSide(int side, int least) {
    int p = least > 1 ? least : 1;
    while (p < side && p < (1 << 30)) p <<= 1;  // no side of ours comes near; never overflows
    return p;
}

void GlTexture::setSampling(bool linear) {
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint GlTexture::createBound(int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setSampling(false);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

}  // namespace gw
