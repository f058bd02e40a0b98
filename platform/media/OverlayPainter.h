#pragma once
// Draws over a finished frame: flat rectangles and pictures in screen points (480 × 320, origin top
// left, y down), blended source-over. For a compositor that puts views on top of the engine's frame
// from the surface's overlay (DrawingSurface::setOverlay). Every call leaves the GL state as it found
// it, so the engine's cached state stays true.

#include <GLES/gl.h>

#include <cstdint>

#include "platform/media/Image.h"

namespace gw {

class OverlayPainter {
public:
    // The surface's context must be current for every call, the destructor included; the painter
    // keeps one texture in it.
    OverlayPainter() = default;
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    // A rectangle of one colour (straight alpha: {255, 0, 0, 128} is half-transparent red).
    void fillRect(float x, float y, float w, float h, const uint8_t rgba[4]);
    // `image` (premultiplied alpha, as decoders and a software renderer hand it over) stretched to the
    // rectangle; nearest filtering keeps pixels sharp, linear smooths a scaled picture. An empty image
    // draws nothing.
    void drawImage(const Image& image, float x, float y, float w, float h, bool linear = false);

private:
    GLuint texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

}  // namespace gw
