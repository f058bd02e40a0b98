#pragma once
// A framebuffer object the size of the phone's screen, with a texture as its colour buffer: the frame
// is drawn there whatever shows it, so a window can scale it to its size and a test can read it back.

#include <GLES/gl.h>

#include <string>

#include "platform/media/Image.h"

namespace gw {

class OffscreenFramebuffer {
public:
    // Creates the framebuffer in the current context (which must stay current for every call, the
    // destructor included). On failure `error` (may be null) says why and isComplete() is false.
    OffscreenFramebuffer(int width, int height, std::string* error);
    ~OffscreenFramebuffer();
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    bool isComplete() const { return complete_; }
    // What the driver said of the framebuffer when it was made (GL_FRAMEBUFFER_COMPLETE_OES when
    // complete; 0 when there are no framebuffer objects at all).
    GLenum status() const { return status_; }
    GLuint framebuffer() const { return framebuffer_; }
    // The colour texture and its size; the frame is its lower-left width × height pixels (the texture
    // is larger where the driver needs power-of-two sizes).
    GLuint texture() const { return texture_; }
    int textureWidth() const { return textureWidth_; }
    int textureHeight() const { return textureHeight_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Binds this framebuffer.
    void bind() const { bindName(framebuffer_); }
    // Binds the framebuffer of that name (0: the window's own).
    static void bindName(GLuint name);
    // The framebuffer currently bound.
    static GLuint current();
    // The frame as RGBA rows from top to bottom, bytes as the framebuffer holds them. Leaves the
    // binding as it was.
    Image read() const;

private:
    int width_, height_;
    int textureWidth_ = 0, textureHeight_ = 0;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    bool complete_ = false;
    GLenum status_ = 0;
};

}  // namespace gw
