/*
 * Joins the drawing surface to the views: windows are composited on a canvas, uploaded to a
 * texture and drawn as one rectangle over the surface, while touches and keys go the other way.
 * updateOverlay() tells whether a new frame is needed and leaves its findings in flags;
 * drawOverlay() uses them up, running the update itself when none came before. The constructor
 * hangs callbacks on the surface that the destructor must take off.
 */
#include "platform/ui/ScreenBridge.h"

#include "platform/media/GlStateGuard.h"
#include "platform/media/GlTexture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Keyboard.h"

namespace gw {

ScreenBridge::ScreenBridge(DrawingSurface& surface)
    : surface_(surface), canvas_(DrawingSurface::kWidth, DrawingSurface::kHeight) {
    surface_.setOverlay([this](DrawingSurface&) { drawOverlay(); });
    surface_.touchInput().setTarget(this);
    surface_.setKeyHandler([](const KeyEvent& event, bool pressed) {
        Responder* responder = Responder::firstResponder();
        if (!responder) return;
        // A key may make the responder go away, so it is held until its handler returns.
        Ref<Responder> keep(responder);
        if (pressed) {
            responder->keyDown(event);
        } else {
            responder->keyUp(event);
        }
    });
    surface_.keyboardInput().setReceiver([](const KeyPress& press) { Keyboard::type(press); });
}

// The overlay callback and the touch target point at this object, so they must be gone before it
// is. The target is cleared only if it is still this bridge.
ScreenBridge::~ScreenBridge() {
    surface_.setOverlay(nullptr);
    surface_.setKeyHandler(nullptr);
    if (surface_.touchInput().target() == this) surface_.touchInput().setTarget(nullptr);
    surface_.keyboardInput().setReceiver(nullptr);
    // A texture can only be deleted with its context current, hence the check.
    if (texture_ && surface_.makeCurrent()) glDeleteTextures(1, &texture_);
}

// Answers whether the surface must be drawn again. With nothing visible that is so only if the
// last frame showed something, which then has to disappear.
bool ScreenBridge::updateOverlay() {
    updated_ = true;
    visible_ = Compositor::hasVisibleContent();
    if (!visible_) {
        cache_.valid = false;
        return shown_;
    }
    // A still picture is neither drawn nor uploaded again.
    if (Compositor::renderWindowsIfChanged(canvas_, 1, cache_)) uploaded_ = false;
    // The upload flag stays false until drawOverlay() has uploaded, so a change is still reported
    // if several updates come before one draw.
    return !uploaded_ || !shown_;
}

void ScreenBridge::drawOverlay() {
    if (!updated_) updateOverlay();
    // Uses up the update, so the next draw without one makes its own.
    updated_ = false;
    shown_ = visible_;
    if (!visible_) return;
    ++drawn_;

    GlStateGuard guard;
    // OpenGL ES 1.1 wants power-of-two textures: the canvas fills the top-left part of one.
    if (!texture_) {
        textureSize_ = GlTexture::powerOfTwoSide(std::max(canvas_.width(), canvas_.height()), 512);
        texture_ = GlTexture::createBound(textureSize_, textureSize_);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!uploaded_) {
        // Pixels of four bytes make each row a multiple of 4, so rows are read without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        std::vector<uint8_t> rgba = canvas_.copyPixels();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, canvas_.width(), canvas_.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        uploaded_ = true;
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, which puts the origin at the top left with y going down,
    // as in the views.
    glOrthof(0, DrawingSurface::kWidth, DrawingSurface::kHeight, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glViewport(0, 0, DrawingSurface::kWidth, DrawingSurface::kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Fits colours already multiplied by alpha: a source of 0.5 at alpha 0.5 over 0.2 gives 0.5 +
    // 0.5 × 0.2 = 0.6.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // With a buffer bound, the pointers below would be taken as offsets into it and not as
    // addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLfloat w = GLfloat(canvas_.width()), h = GLfloat(canvas_.height());
    // The canvas fills only part of the texture, so the coordinates stop there: a width of 320 in
    // a side of 512 would end at 0.625.
    const GLfloat u = w / textureSize_, v = h / textureSize_;
    // Top left, top right, bottom left, bottom right: the order in which a strip makes two
    // triangles into a rectangle.
    const GLfloat corners[] = {0, 0, w, 0, 0, h, w, h};
    const GLfloat coords[] = {0, 0, u, 0, 0, v, u, v};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

// Sends the touches on one by one with the same phase; pixel (10, 20) arrives as (10.5, 20.5).
void ScreenBridge::route(const std::vector<Touch>& touches, TouchPhase phase) {
    Application& app = Application::shared();
    // The surface names whole view points (the pixel's index); the views take the pixel's centre, so
    // that hit testing and a receiver that truncates both land on the pixel under the mouse.
    for (const Touch& t : touches)
        app.sendTouch(long(t.id), phase, {t.location.x + 0.5, t.location.y + 0.5}, t.timestamp);
}

void ScreenBridge::touchesBegan(const std::vector<Touch>& t, const TouchEvent&) { route(t, TouchPhase::Began); }
void ScreenBridge::touchesMoved(const std::vector<Touch>& t, const TouchEvent&) { route(t, TouchPhase::Moved); }
void ScreenBridge::touchesEnded(const std::vector<Touch>& t, const TouchEvent&) { route(t, TouchPhase::Ended); }
void ScreenBridge::touchesCancelled(const std::vector<Touch>& t, const TouchEvent&) { route(t, TouchPhase::Cancelled); }

}  // namespace gw
