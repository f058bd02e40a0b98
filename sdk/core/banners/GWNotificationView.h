#pragma once
// The banner: a strip that slides in over the game from an edge of the screen, stays a moment and
// slides out, then leaves its window. It is placed and turned to match the dashboard's orientation
// and the SDK's notification position, and can follow a running request, showing the failure
// picture when the request fails. The specialised banners (server notices, achievements,
// challenges) derive from it and share its placement and animation.
//
// Timing of a plain banner: configured on the next run-loop turn, 0.25 s sliding in, 2 s on screen,
// 0.5 s sliding out. A request banner slides in when its request ends; one whose request never ends
// is never shown. The banner keeps itself alive through its timers, delegates and its window. Main
// thread only.
//
// Texts longer than kMaxTextBytes are cut (at a character boundary) before they are laid out: a
// banner is two short lines, and a server text of any length laid out whole would hold up the main
// thread for as long as the layout of its megabytes takes (a frozen game), to show only its start.

#include <string>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "sdk/core/banners/GWNotificationImageView.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class OAuthAPIRequestLoader;

class GWNotificationView : public View, public GWCallbackable, public AnimationDelegate {
public:
    static constexpr size_t kMaxTextBytes = 1024;

    GWNotificationView();
    ~GWNotificationView() override;

    // `text` cut to kMaxTextBytes, at a character boundary.
    static std::string clampedText(const std::string& text);

    // The layout this class is loaded from.
    static std::string notificationViewName() { return "NotificationView"; }

    // Loads a banner and, on the next run-loop turn, shows `text` with the bundle picture `imageName`
    // (empty: none) and the status picture `status` (empty: none) in `view` (retained until the banner
    // is added to it; null: nothing shows). 
    static void showNotificationWithText(const std::string& text, const std::string& imageName,
                                         const std::string& status, View* view);
    // Loads a banner and, on the next run-loop turn, starts `request` (not null) under it with `text`:
    // the banner slides into `view` when the request ends, and the request's own delegates hear the
    // end as they would without it. Should the banner not load, the request is started plainly.
    static void showNotificationWithRequest(const Ref<OAuthAPIRequestLoader>& request, const std::string& text,
                                            View* view);

    void configureWithText(const std::string& text, const std::string& imageName, const std::string& status,
                           View* view);
    void configureWithRequest(const Ref<OAuthAPIRequestLoader>& request, const std::string& text, View* view);

    bool canReceiveCallbacksNow() const override { return true; }
    void animationDidStop(Animation& animation, bool finished) override;

    // The named parts of the layout (null until the layout binds them).
    Label* notice() const { return mNotice.get(); }
    GWNotificationImageView* statusIndicator() const { return mStatusIndicator.get(); }
    GWNotificationImageView* backgroundImage() const { return mBackgroundImage.get(); }
    GWNotificationImageView* notificationImage() const { return mNotificationImage.get(); }
    View* viewToMove() const { return mViewToMove.get(); }
    // Binds the layout's part `name` to `part` (retained): "viewToMove", "notice", "statusIndicator",
    // "backgroundImage", "notificationImage", and the parts the specialised banners add. False for a
    // name this banner has no part of, or a part of the wrong class (a layout's load then fails).
    virtual bool bindPart(const std::string& name, Object* part);

    bool parentViewIsRotatedInternally() const { return mParentViewIsRotatedInternally; }
    bool isPresenting() const { return mPresenting; }
    double notificationDuration() const { return mNotificationDuration; }
    View* presentationView() const { return mPresentationView.get(); }

    // Whether `view` still has portrait bounds while the dashboard is in landscape.
    static bool isParentViewRotatedInternally(View* view);
    // The position a banner at `position` slides from and to.
    Point _calcOffScreenPosition(Point position) const;
    // The bundle picture under the banner's text, by screen size and notification position.
    static std::string _getBackgroundImageName();

protected:
    // Loads a banner of class T from the layout named `name` (GWCoreHost::loadView); null (logged)
    // when there is none or it is not a T.
    template <typename T>
    static Ref<T> loadBanner(const std::string& name) {
        Ref<T> banner = dynamicRefCast<T>(loadLayout(name));
        if (!banner) logMissingLayout(name);
        return banner;
    }
    static Ref<View> loadLayout(const std::string& name);
    static void logMissingLayout(const std::string& name);
    // `slot` takes `part` when it is a T; false otherwise.
    template <typename T>
    static bool bindSlot(Ref<T>& slot, Object* part) {
        auto* typed = dynamic_cast<T*>(part);
        if (!typed) return false;
        slot = Ref<T>(typed);
        return true;
    }

    void setupDefaultImages();
    // Stores `view` (retained) and places the banner in it.
    void _setPresentationView(View* view);
    void _calcFrameAndTransform();
    void _buildViewWithText(const std::string& text);
    void _makeStatusIconActiveAndDismiss(const std::string& status);
    // Slides the banner in and adds it to the presentation view, which it then lets go of; it leaves
    // `seconds` after the slide ends.
    void _presentForDuration(double seconds);
    void _dismiss();
    void _animateFromPosition(Point from, Point to, double seconds, AnimationDelegate* delegate,
                              bool removeOnCompletion, FillMode fillMode);
    void _animateKeypath(const std::string& keyPath, double from, double to, double seconds,
                         AnimationDelegate* delegate, bool removeOnCompletion, FillMode fillMode);
    // The request's delegates, wrapped: `next` is the request's own delegate (a GWDelegateChained).
    void _requestSucceeded(Object* data, Object* next);
    void _requestFailed(Object* data, Object* next);

    Ref<Label> mNotice;
    Ref<GWNotificationImageView> mStatusIndicator;
    Ref<GWNotificationImageView> mBackgroundImage;
    Ref<GWNotificationImageView> mNotificationImage;
    bool mParentViewIsRotatedInternally = false;
    bool mPresenting = false;          // true while the slide-in runs
    double mNotificationDuration = 0;  // seconds on screen
    Ref<View> mPresentationView;       // retained until the banner is added to it
    Ref<View> mViewToMove;             // the inner view that carries the content
};

}  // namespace gw
