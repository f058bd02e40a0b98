#pragma once
// What every texture of ours shares on OpenGL ES 1.1: power-of-two sides (the drivers that lack
// GL_OES_texture_npot need them; a picture fills the top-left part) and sampling clamped to the
// edge, nearest for pictures shown at a whole scale, linear where they are scaled freely.

#include <GLES/gl.h>

namespace gw {

class GlTexture {
public:
    // The least power of two that is at least `side` and at least `least` (at most 2^30).
    static int powerOfTwoSide(int side, int least = 1);
    // Sets the bound GL_TEXTURE_2D's filters both ways and clamps it to the edge.
    static void setSampling(bool linear);
    // A new texture of `width` × `height` RGBA texels (contents undefined), nearest sampling, left bound.
    static GLuint createBound(int width, int height);
};

}  // namespace gw
