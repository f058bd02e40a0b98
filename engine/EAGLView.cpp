#include "engine/EAGLView.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "engine/input/TouchController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "platform/foundation/Log.h"
#include "platform/media/GlStateGuard.h"
#include "platform/media/GlTexture.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ScreenBridge.h"

namespace {

// A view point truncated toward zero, kept within the range a screen point can have.
int truncatedPoint(float v) {
    if (!(v > -32768.0f)) return v < 0 ? -32768 : 0;  // also NaN
    if (v > 32767.0f) return 32767;
    return static_cast<int>(v);
}

gw::SurfaceOptions& surfaceOptions() {
    static gw::SurfaceOptions options;
    return options;
}

std::atomic<std::FILE*>& frameRateOutput() {
    static std::atomic<std::FILE*> out{stdout};
    return out;
}

}  // namespace

void EAGLView::setSurfaceOptions(const gw::SurfaceOptions& options) { surfaceOptions() = options; }
void EAGLView::setFrameRateOutput(std::FILE* out) { frameRateOutput().store(out); }

EAGLView::EAGLView(const gw::Rect& frame, GameInstance* game) : gw::GLView(frame), coreGame_(game) {
    setMultipleTouchEnabled(true);
    setOpaque(true);
}

gw::Ref<EAGLView> EAGLView::initWithFrame(const gw::Rect& frame, GameInstance* game) {
    gw::Ref<EAGLView> view = gw::Ref<EAGLView>::adopt(new EAGLView(frame, game));
    std::string error;
    std::unique_ptr<gw::DrawingSurface> context = gw::DrawingSurface::open(surfaceOptions(), &error);
    if (!context || !context->makeCurrent()) {
        gw::logf("EAGLView: no OpenGL ES 1 context: %s", error.empty() ? "cannot make it current" : error.c_str());
        return nullptr;
    }
    view->setContext(std::move(context));
    view->displayLinkSupported_ = gw::DisplayLink::isAvailable();
    view->createFramebuffer();
    return view;
}

EAGLView::~EAGLView() {
    stopAnimation();
    if (stillTimer_) stillTimer_->invalidate();
    setContext(nullptr);
}

void EAGLView::setContext(std::unique_ptr<gw::DrawingSurface> context) {
    if (context && context.get() == context_.get()) return;
    // What the view made in the old context goes with it: the kept frame, and the view layer's
    // bridge, which was made for the old frame.
    if (stillTexture_ && makeCurrent()) glDeleteTextures(1, &stillTexture_);
    stillTexture_ = 0;
    stillTextureSize_ = 0;
    framePresented_ = stillPresented_ = false;
    bridge_.reset();
    context_ = std::move(context);
    if (context_) bridge_ = std::make_unique<gw::ScreenBridge>(*context_);
}

void EAGLView::startAnimation() {
    deltaFrameTime_ = 0;
    if (animating_) return;
    if (stillTimer_) stillTimer_->invalidate();
    stillTimer_.reset();
    gw::RunLoop& loop = gw::RunLoop::current();
    if (displayLinkSupported_) {
        displayLink_ = gw::DisplayLink::create([this](gw::DisplayLink&) { drawView(); });
        displayLink_->setFrameInterval(animationFrameInterval_);
        displayLink_->addToRunLoop(loop);
    } else {
        animationTimer_ = loop.scheduleTimer(animationFrameInterval_ * (1.0 / 60.0), true, [this](gw::Timer&) { drawView(); });
    }
    animating_ = true;
}

void EAGLView::stopAnimation() {
    if (!animating_) return;
    if (displayLink_) displayLink_->invalidate();
    if (animationTimer_) animationTimer_->invalidate();
    displayLink_.reset();
    animationTimer_.reset();
    animating_ = false;
    stillPresented_ = false;
    // The frame under way is the one kept; stopped between frames, the last one drawn is.
    if (inFrame_) {
        keepFrame_ = true;
    } else if (!stillTexture_ && makeCurrent()) {
        keepFrame();
    }
    if (!stillTimer_ && bridge_) {
        stillTimer_ = gw::RunLoop::current().scheduleTimer(1.0 / 30.0, true, [this](gw::Timer&) { drawStillFrame(); });
    }
}

void EAGLView::keepFrame() {
    const int w = gw::DrawingSurface::kWidth, h = gw::DrawingSurface::kHeight;
    gw::GlStateGuard guard;  // the engine caches its GL state: leave it as found
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (!stillTexture_) {
        const int side = gw::GlTexture::powerOfTwoSide(w > h ? w : h, 64);
        stillTexture_ = gw::GlTexture::createBound(side, side);
        stillTextureSize_ = side;
    }
    glBindTexture(GL_TEXTURE_2D, stillTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void EAGLView::drawStillFrame() {
    // Nothing over the game: nothing moves, nothing to draw.
    if (!context_ || !bridge_ || !stillTexture_ || !gw::Compositor::hasVisibleContent()) {
        stillPresented_ = false;
        return;
    }
    // The views as they were shown last: nothing to draw either.
    if (!bridge_->updateOverlay() && stillPresented_) return;
    stillPresented_ = true;
    context_->beginFrame();
    {
        gw::GlStateGuard guard;
        // The kept pixels cover the frame buffer exactly: drawn with no projection at all.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glViewport(0, 0, gw::DrawingSurface::kWidth, gw::DrawingSurface::kHeight);
        for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG})
            glDisable(cap);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, stillTexture_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        const GLfloat u = static_cast<GLfloat>(gw::DrawingSurface::kWidth) / stillTextureSize_;
        const GLfloat v = static_cast<GLfloat>(gw::DrawingSurface::kHeight) / stillTextureSize_;
        const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat texels[] = {0, 0, u, 0, 0, v, u, v};
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, texels);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    context_->present();
}

void EAGLView::setAnimationFrameInterval(int32_t interval) {
    if (interval < 1) return;
    animationFrameInterval_ = interval;
    if (animating_) {
        stopAnimation();
        startAnimation();
    }
}

void EAGLView::drawView() {
    const uint32_t now = static_cast<uint32_t>(QLTime::getInstance()->SysGetMilliseconds());
    deltaFrameTime_ = now - lastFrameTime_;
    elapsedTime_ += deltaFrameTime_;
    if (printfps_ && elapsedTime_ >= 1000.0) {
        frameRate_ = frameCount_;
        elapsedTime_ = 0;
        frameCount_ = 0;
        if (std::FILE* out = frameRateOutput().load()) {
            std::fprintf(out, "%f\n", frameRate_);
            std::fflush(out);
        }
    }

    // A game that draws through the texture controller alone has its drawing held back and drawn
    // only when it differs from the last frame's, or the views over it changed: a still screen costs
    // the game's update, not a frame (drawn and presented every frame, a still menu kept a fifth of a
    // core busy under a software renderer). The picture shown is the same either way. A frame is
    // still shown every second, whatever happened to the window meanwhile.
    constexpr int kMostFramesHeld = 30;
    if (!context_) return;
    TextureController* textures = TextureController::getInstance();
    const bool hold = coreGame_ && coreGame_->drawsOnlyThroughTextureController();
    context_->beginFrame();
    if (hold) textures->holdFrame();
    else glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    inFrame_ = true;
    if (coreGame_) {
        coreGame_->Update(static_cast<float>(deltaFrameTime_));
        coreGame_->Draw(static_cast<float>(deltaFrameTime_));
    }
    inFrame_ = false;
    // The game may leave the context on another matrix stack; the push was on the model-view one.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    const uint64_t fingerprint = hold ? textures->heldFingerprint() : 0;
    const bool overlayChanged = bridge_ && bridge_->updateOverlay();
    const bool same = hold && framePresented_ && fingerprint == lastFrameFingerprint_ && !overlayChanged;
    lastFrameFingerprint_ = fingerprint;
    if (same && !keepFrame_ && framesHeld_ < kMostFramesHeld) {
        textures->dropHeldFrame();
        ++framesHeld_;
    } else {
        if (hold) {
            context_->beginFrame();
            glClear(GL_COLOR_BUFFER_BIT);
            textures->drawHeldFrame();
        }
        if (keepFrame_) {
            keepFrame_ = false;
            keepFrame();
        }
        context_->present();
        framePresented_ = true;
        framesHeld_ = 0;
    }

    TouchController::getInstance()->SavePrevTouchData();
    lastFrameTime_ = now;
    frameCount_ += 1;
}

bool EAGLView::createFramebuffer() {
    // The context makes the frame buffer and its colour buffer with itself; the view takes their names.
    viewFramebuffer_ = context_ ? context_->framebuffer() : 0;
    viewRenderbuffer_ = context_ ? context_->colorBuffer() : 0;
    backingWidth_ = context_ ? context_->width() : 0;
    backingHeight_ = context_ ? context_->height() : 0;
    const GLenum status = context_ ? context_->framebufferStatus() : 0;
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        gw::logf("failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        return false;
    }
    return true;
}

void EAGLView::destroyFramebuffer() {
    // The context owns its frame buffer and colour buffer for its whole life; the view only forgets
    // the names. No depth buffer is ever made.
    viewFramebuffer_ = 0;
    viewRenderbuffer_ = 0;
    depthRenderbuffer_ = 0;
}

void EAGLView::layoutSubviews() {
    makeCurrent();
    destroyFramebuffer();
    createFramebuffer();
    drawView();
}

void EAGLView::touchesBegan(const gw::ViewTouches&, const gw::ViewTouchEvent& event) {
    handleTouches(gw::toSurfaceEvent(event));
}
void EAGLView::touchesMoved(const gw::ViewTouches&, const gw::ViewTouchEvent& event) {
    handleTouches(gw::toSurfaceEvent(event));
}
void EAGLView::touchesEnded(const gw::ViewTouches&, const gw::ViewTouchEvent& event) {
    handleTouches(gw::toSurfaceEvent(event));
}
void EAGLView::touchesCancelled(const gw::ViewTouches&, const gw::ViewTouchEvent& event) {
    handleTouches(gw::toSurfaceEvent(event));
}

void EAGLView::handleTouches(const gw::TouchEvent& event) {
    std::vector<int> points;
    int tapCount = 0;
    bool dragging = false;
    for (const gw::Touch& touch : event.allTouches) {
        points.push_back(truncatedPoint(touch.location.x));
        points.push_back(truncatedPoint(touch.location.y));
        tapCount = touch.tapCount;
        switch (touch.phase) {
        case gw::TouchPhase::Moved: dragging = true; break;
        case gw::TouchPhase::Ended: points.resize(points.size() - 2); break;
        case gw::TouchPhase::Cancelled: points.clear(); break;
        default: break;
        }
    }
    const int count = static_cast<int>(points.size() / 2);
    TouchController::getInstance()->UpdateTouchData(count, tapCount, dragging, points.data());
}
