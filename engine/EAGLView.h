#pragma once
// The engine's one GL view: it owns the drawing surface (the GL context and the 480 x 320 frame), runs
// the frame loop that calls the game's Update and Draw, and turns the touches that reach it into the
// TouchController's landscape points.
//
// The view sits at the bottom of the view tree as a GL-backed view; the view layer's widgets are laid
// over each frame by a ScreenBridge that the view makes for its surface, and touches come to it through
// the view tree (the bridge is the surface's touch target, not this view).

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/GameInstance.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/DisplayLink.h"
#include "platform/media/DrawingSurface.h"
#include "platform/ui/GLView.h"

namespace gw {
class ScreenBridge;
}

class EAGLView : public gw::GLView {
public:
    // Makes the view with `frame`, opens its context and frame (current afterwards) and keeps
    // `game` (not owned; it must outlive the view, null draws nothing). Answers null when no GL
    // context could be made current; the reason is logged. The loop is stopped, with an interval of 2.
    static gw::Ref<EAGLView> initWithFrame(const gw::Rect& frame, GameInstance* game);
    ~EAGLView() override;

    // How views made from now on open their surface (default: automatic, a window when a display is
    // there, else headless). Tests ask for headless.
    static void setSurfaceOptions(const gw::SurfaceOptions& options);
    // Where the frame-rate printout of every view goes (default: standard output); null: nowhere, the
    // rate still measured. A program that wants its output quiet turns it away here.
    static void setFrameRateOutput(std::FILE* out);

    // Starts the loop on the current run loop: a display link firing every `animationFrameInterval`
    // refreshes, or where there is none a repeating timer of interval/60 s. Resets the reported frame
    // time but not the time of the last frame, so the first frame after a pause reports the whole
    // pause. Nothing more when already animating.
    void startAnimation();
    // Stops the game's loop; nothing when stopped. Views drawn over the game (the dashboard, alerts)
    // still move: while stopped the game's last frame (kept when the loop stops, the game is not run
    // again) is shown under them, at most 30 times a second and only while they have something to
    // show.
    void stopAnimation();
    // Refreshes per frame; below 1 is ignored. Restarts a running loop so the new value takes effect.
    void setAnimationFrameInterval(int32_t interval);
    int32_t animationFrameInterval() const { return animationFrameInterval_; }
    bool isAnimating() const { return animating_; }
    bool isDisplayLinkSupported() const { return displayLinkSupported_; }

    // One frame: measures the milliseconds since the last one, clears the frame, calls the game's
    // Update and Draw, presents, and saves the touch state.
    void drawView();
    // The still frame: the kept game frame with the views over it.
    void drawStillFrame();

    // Points the view at the surface's frame buffer and reads its size; logs and answers false when
    // the frame buffer is not complete.
    bool createFramebuffer();
    void destroyFramebuffer();
    // Re-creates the frame buffers and draws one frame.
    void layoutSubviews() override;

    // With `on`, prints the frames counted in each second of frame time (to the frame-rate output).
    void ShowFrameRate(bool on) { printfps_ = on; }
    // The frames of the last completed second (0 while the printout is off).
    int GetFrameRate() const { return static_cast<int>(frameRate_); }

    // The milliseconds reported to the game in the last frame.
    uint32_t deltaFrameTime() const { return deltaFrameTime_; }
    int32_t backingWidth() const { return backingWidth_; }
    int32_t backingHeight() const { return backingHeight_; }

    // The GL context, with the frame it draws into; null when the view has none.
    gw::DrawingSurface* context() const { return context_.get(); }
    // Replaces the context (the old one is released with what the view made in it); null leaves the
    // view without one, and it then draws nothing.
    void setContext(std::unique_ptr<gw::DrawingSurface> context);
    // Makes the view's context current; false when that fails or there is none.
    bool makeCurrent() const { return context_ && context_->makeCurrent(); }

    // Touches: every one of them hands the whole event to handleTouches.
    void touchesBegan(const gw::ViewTouches& touches, const gw::ViewTouchEvent& event) override;
    void touchesMoved(const gw::ViewTouches& touches, const gw::ViewTouchEvent& event) override;
    void touchesEnded(const gw::ViewTouches& touches, const gw::ViewTouchEvent& event) override;
    void touchesCancelled(const gw::ViewTouches& touches, const gw::ViewTouchEvent& event) override;
    // Gathers every touch of `event` (all touches on the screen, in order) as truncated window points:
    // an ending touch is left out, a cancelled one drops the points gathered before it; then hands the
    // list to TouchController::UpdateTouchData.
    void handleTouches(const gw::TouchEvent& event);

private:
    EAGLView(const gw::Rect& frame, GameInstance* game);

    int32_t backingWidth_ = 0;
    int32_t backingHeight_ = 0;
    std::unique_ptr<gw::DrawingSurface> context_;  // the GL context and the frame
    std::unique_ptr<gw::ScreenBridge> bridge_;      // the view layer over the frame; goes before the context
    GameInstance* coreGame_;                        // not owned
    uint32_t viewRenderbuffer_ = 0;   // the frame's colour buffer
    uint32_t viewFramebuffer_ = 0;
    uint32_t depthRenderbuffer_ = 0;  // never made: the game draws flat
    bool animating_ = false;
    bool displayLinkSupported_ = false;
    int32_t animationFrameInterval_ = 2;
    gw::Ref<gw::Timer> animationTimer_;
    gw::Ref<gw::Timer> stillTimer_;  // redraws the still frame under the overlay while stopped
    bool inFrame_ = false;           // drawView runs
    bool keepFrame_ = false;         // the loop stopped during this frame: keep it before presenting
    uint32_t stillTexture_ = 0;      // the kept game frame (0: none)
    int stillTextureSize_ = 0;       // its power-of-two side
    void keepFrame();
    gw::Ref<gw::DisplayLink> displayLink_;
    double frameRate_ = 0;     // frames of the last completed second
    double frameCount_ = 0;    // frames since the second began
    double elapsedTime_ = 0;   // milliseconds since the second began
    uint32_t lastFrameTime_ = 0;   // clock at the end of the previous frame; 0 before the first
    uint32_t deltaFrameTime_ = 0;  // milliseconds between the previous frame and this one
    bool printfps_ = false;
    // A frame that shows what the last one showed is not drawn or presented (see drawView).
    bool framePresented_ = false;   // a frame has been shown since the surface was made
    uint64_t lastFrameFingerprint_ = 0;
    int framesHeld_ = 0;            // frames in a row not presented
    bool stillPresented_ = false;   // the still frame with the current overlay is on screen
};
